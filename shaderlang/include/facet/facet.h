#pragma once

#include "facet/ast.h"
#include "facet/errors.h"
#include "facet/evaluator.h"
#include "facet/lexer.h"
#include "facet/processor.h"
#include "facet/value.h"
