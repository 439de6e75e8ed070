// enh_game_bench's card portraits (card_portraits_bench.cpp): prints its figures; 1 when the
// portraits did not load or draw.
#pragma once

int BenchCardPortraits();
