/*
 * Runs small shader templates through RunShaderTemplate with two host functions: one passes a
 * formula's rows and flags to a C++ writer, the other adds to a float count. The first test
 * generates on two threads at once with different writers, loop counts and rows, and checks each
 * result against its own inputs. The second covers failing runs: a host function called with no
 * run behind it, and includes that cannot be loaded.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "backends/common/ShaderTemplate.h"

namespace {

// The two writers differ in letter, in the flag they read and in the word they return, so a
// generation that used the other thread's writer cannot match its expected text.
std::string Upper(const facet::IntArray& rows, const Fast::FormulaFlags& flags) {
    return std::string("A").append(std::to_string(rows.data[0])) + (flags.firstCycle ? "first" : "second");
}
std::string Lower(const facet::IntArray& rows, const Fast::FormulaFlags& flags) {
    return std::string("b").append(std::to_string(rows.data[0])) + (flags.withAlpha ? "alpha" : "colour");
}

// Each generation keeps its own host-function state: two threads with other writers and other
// float counts, at once, never see each other's.
TEST(ShaderTemplate, GenerationsOnSeveralThreadsKeepTheirOwnState) {
    // The loop adds 3 floats n times to the 4 set in `run`: n = 2 gives 10, n = 5 gives 19.
    const std::string text =
        "@facet(type='fragment')\n"
        "@for(i in 0..n)\n@{update_floats(3)}\n@end\n"
        "@{append_formula(rows, 0, 0, 0, 1, 0, 1, 1)}\n";
    auto generate = [&](Fast::FormulaWriter writer, int n, const int32_t* rows, std::string* out, int64_t* floats) {
        facet::VariableTable table;
        table["n"] = facet::Value(facet::Int(n));
        table["rows"] = facet::Value(facet::IntArray(rows, {2, 4}));
        table["append_formula"] = Fast::AppendFormulaFunction();
        table["update_floats"] = Fast::UpdateFloatsFunction();
        Fast::TemplateRun run;
        run.formula = writer;
        run.floats = 4;
        *out = Fast::RunShaderTemplate(table, text, run);
        *floats = run.floats;
    };
    const int32_t rowsA[8] = {7, 0, 0, 0, 0, 0, 0, 0};
    const int32_t rowsB[8] = {9, 0, 0, 0, 0, 0, 0, 0};
    const uint64_t before = Fast::ShaderTemplateGenerations();
    constexpr int kRounds = 200;
    // One flag per thread: `other` writes sameB and this thread sameA, so neither needs a lock.
    bool sameA = true, sameB = true;
    std::thread other([&] {
        for (int i = 0; i < kRounds; i++) {
            std::string out;
            int64_t floats = 0;
            generate(&Lower, 5, rowsB, &out, &floats);
            sameB = sameB && out == "b9alpha\n" && floats == 19;
        }
    });
    for (int i = 0; i < kRounds; i++) {
        std::string out;
        int64_t floats = 0;
        generate(&Upper, 2, rowsA, &out, &floats);
        sameA = sameA && out == "A7first\n" && floats == 10;
    }
    // sameB and the generation count are read after the join, when both threads have finished
    // their 200 runs.
    other.join();
    EXPECT_TRUE(sameA);
    EXPECT_TRUE(sameB);
    EXPECT_EQ(Fast::ShaderTemplateGenerations(), before + 2 * kRounds);
}

TEST(ShaderTemplate, HostFunctionsOutsideAGenerationAndIncludesWithoutAManagerAreErrors) {
    facet::VariableTable table;
    table["update_floats"] = Fast::UpdateFloatsFunction();
    // Drives the processor directly instead of through RunShaderTemplate, so update_floats has no
    // TemplateRun to add to.
    facet::Processor processor;
    facet::FacetSetVariables(processor, table);
    facet::FacetLoad(processor, "@facet(type='fragment')\n@{update_floats(1)}\n");
    EXPECT_THROW(facet::FacetGenerate(processor), facet::RuntimeError);

    // A run without includes offers no loader; one with a manager that has no such file records it
    // as missing.
    Fast::TemplateRun run;
    const std::string including = "@facet(type='fragment')\n@include(\"shaders/none.inc\")\n";
    EXPECT_ANY_THROW(Fast::RunShaderTemplate({}, including, run));
    const std::shared_ptr<Vev::ResourceManager> none;
    // `includes` holds the address of a shared_ptr, so `none` must live through the call.
    run.includes = &none;
    EXPECT_ANY_THROW(Fast::RunShaderTemplate({}, including, run));
    ASSERT_EQ(run.included.size(), 1u);
    EXPECT_EQ(run.included[0].path, "shaders/none.inc");
    EXPECT_EQ(run.included[0].identity, 0u);
}

}  // namespace
