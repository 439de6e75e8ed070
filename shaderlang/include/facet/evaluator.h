#pragma once

#include "facet/ast.h"
#include "facet/errors.h"
#include "facet/value.h"

namespace facet {

// Evaluates a tree against the table; assignments change it, host functions may be called.
// A null node yields the Int 0.
Value FacetEvaluate(VariableTable& variables, const ast::NodePtr& node);

// Indexes the array bound to the node's name. E is the element kind: std::uint8_t (bool
// storage), std::int32_t or float. A full index gives one element, fewer indices a sub-array.
template <typename E> Value FacetIndexArray(VariableTable& variables, const ast::ArrayAccessNode& node);

extern template Value FacetIndexArray<std::uint8_t>(VariableTable&, const ast::ArrayAccessNode&);
extern template Value FacetIndexArray<std::int32_t>(VariableTable&, const ast::ArrayAccessNode&);
extern template Value FacetIndexArray<float>(VariableTable&, const ast::ArrayAccessNode&);

} // namespace facet
