/*
 * Runs whole templates through the processor and compares the generated text, the errors and the
 * state left behind. The Generate fixture loads text behind a facet header line, generates, and
 * serves includes from the map gFiles through MemoryLoader. Variables and output stay in a
 * Processor from one generation to the next, so the table-driven tests build a new one per case,
 * while other tests rely on the carry-over. Further tests cover the limits on nesting and work,
 * use from several threads, the block tree and the tidying of lines.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <ctime>

#include <map>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "facet/processor.h"

namespace facet {
namespace {

const bool kClamp[4] = {true, false, false, true};
// Laid out as 2 x 2 x 4: o_inputs[0][1] is the run 1, 2, 3, 4, and o_inputs[1][0][0] is element 8,
// which is 0.
const std::int32_t kInputs[16] = {5, 6, 7, 8, 1, 2, 3, 4, 0, 0, 0, 0, 9, 9, 9, 9};
const float kWeights[3] = {0.25f, 1.0f, 2.5f};

std::map<std::string, std::string> gFiles;
std::string gLastPath;
std::optional<std::string> MemoryLoader(std::string& path) {
    // Stored before the lookup, so a test can see which path was asked for even when the load
    // fails.
    gLastPath = path;
    const auto it = gFiles.find(path);
    if (it == gFiles.end()) {
        return std::nullopt;
    }
    return it->second;
}

Value* Upper(VariableTable*, Value* v) {
    std::string s = std::get<String>(v->variant());
    for (char& c : s) {
        // std::toupper is undefined for negative values, which a plain char above 0x7F can have,
        // hence the cast.
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return new Value(s);
}

// Builds a new table on each call, so assignments made by one template don't reach another
// processor.
VariableTable Table() {
    return VariableTable{
        {"a", Value(Int(1))},
        {"b", Value(Int(0))},
        {"two", Value(Int(2))},
        {"n", Value(Int(3))},
        {"f", Value(Float(2.5f))},
        {"neg", Value(Int(-3))},
        {"attr", Value(String("varying"))},
        {"o_clamp", Value(BoolArray(kClamp, {2, 2}))},
        {"o_inputs", Value(IntArray(kInputs, {2, 2, 4}))},
        {"w", Value(FloatArray(kWeights, {3}))},
        {"upper", Value(HostFunction(&Upper))},
    };
}

class Generate : public testing::Test {
protected:
    void SetUp() override {
        // Filled again before each test, because gFiles is global and a test may add entries to
        // it. loop.glsl includes itself to reach the depth limit, and bare.glsl lacks the header
        // that an include needs.
        gFiles = {
            {"common.glsl", "@facet(type='include')\n@if(a) common @{attr}\n"},
            {"nested.glsl", "@facet(type='include')\nouter\n@include(\"common.glsl\")\nafter\n"},
            {"loop.glsl", "@facet(type='include')\n@include(\"loop.glsl\")\n"},
            {"bare.glsl", "no header\n"},
            {"value.glsl", "@facet(type='include')\n@{x}\n"},
        };
        FacetSetVariables(p, Table());
        p.includeLoader = &MemoryLoader;
    }
    // Repeated calls in one test share p, so earlier output and assignments are still there on the
    // second call.
    std::string Run(const std::string& body) {
        FacetLoad(p, "@facet(type='test')\n" + body);
        return FacetGenerate(p);
    }
    // A plain std::runtime_error has no handler here and would leave the function; the
    // table-driven Errors test has its own list of handlers for that.
    std::string Error(const std::string& body) {
        try {
            Run(body);
        } catch (const SyntaxError& e) {
            return std::string("S:") + e.what();
        } catch (const RuntimeError& e) {
            return std::string("R:") + e.what();
        } catch (const std::bad_variant_access&) {
            return "bad_variant_access";
        } catch (const std::out_of_range&) {
            return "out_of_range";
        }
        return "no error";
    }

    Processor p;
};

struct Case {
    const char* body;
    const char* output;
};

TEST_F(Generate, Outputs) {
    // An assignment prints nothing, and lines left empty are dropped: the loop that sums 0 + 1 + 2
    // + 3 into s therefore prints only the final 6. Ranges leave out their end, and a start at or
    // past the end makes no pass. Setting i to 7 inside a loop changes what that pass prints, not
    // the number of passes. A condition must be exactly 1, so @if(two) goes to its else. Text
    // after a directive on the same line makes a one-line block that needs no @end. Floats print
    // with six significant digits.
    const Case cases[] = {
        // Substitutions and value formatting.
        {"@{a}@{b}\n", "10\n"},
        {"x = @{f}; y = @{neg}; z = @{attr}\n", "x = 2.5; y = -3; z = varying\n"},
        {"@{1.0} @{0.25} @{0.0000001} @{1.0 / 3}\n", "1 0.25 1e-07 0.333333\n"},
        {"v@{k = 4}v @{k}\n", "vv 4\n"},
        {"@{upper(attr + \"!\")}\n", "VARYING!\n"},
        {"@{ if a then \"yes\"\n else \"no\" }\n", "yes\n"},
        // Words that are no directive vanish with their '@'.
        {"x@foo y\n", "x y\n"},
        {"mail@ host@9\n", "mail host9\n"},
        {"@@if(a) one\n", "one\n"},
        // Ordinary blocks.
        {"@if(a)\n  yes\n@end\n", "yes\n"},
        {"@if(two)\n  yes\n@else\n  no\n@end\n", "no\n"},
        {"@if(b)\n1\n@elseif(a)\n2\n@elseif(a)\n3\n@else\n4\n@end\nafter\n", "2\nafter\n"},
        {"@if(b)\n1\n@elseif(b)\n2\n@else\n4\n@end\n", "4\n"},
        {"@if(a)\n@if(b)\nx\n@else\ny\n@end\nz\n@end\n", "y\nz\n"},
        // One-line blocks.
        {"@if(a) yes\n@else no\n", "yes\n"},
        {"@if(b) yes\n@else no\n", "no\n"},
        {"@if(b) one\n@elseif(a) two\n@else three\n", "two\n"},
        {"@if(b) one\nplain text\n@else three\n", "three\nplain text\n"}, // the else renders at its if
        {"@if(a) @if(b) x\ny\n@end\nz\n", "y\nz\n"},
        {"@if(o_clamp[0][0]) @{attr} vec4 vFogW;\n", "varying vec4 vFogW;\n"},
        {"@for(i in 0..3) <@{i}>\ndone\n", "<0>\n<1>\n<2>\ndone\n"},
        {"@if(a) x @end\ny\n", "x\ny\n"},
        // Loops.
        {"@for(i in 0..3)\n@{i}\n@end\n", "0\n1\n2\n"},
        {"@for(i in 3..3)\n@{i}\n@end\nempty\n", "empty\n"},
        {"@for(i in (0 - 2)..1)\n@{i}\n@end\n", "-2\n-1\n0\n"},
        {"@for(i in 5..(0 - 1))\n@{i}\n@end\n", ""},
        {"@for(i in 0..2)\n@for(j in 0..2)\n@{(i * 2) + j}\n@end\n@end\n", "0\n1\n2\n3\n"},
        {"@for(i in 0..2)\n@{i = 7}@{i}\n@end\n", "7\n7\n"},
        {"@for(c in o_clamp)\n@{c}\n@end\n", "1\n0\n"},
        {"@for(v in o_inputs[0][1])\n@{v}\n@end\n", "1\n2\n3\n4\n"},
        {"@for(x in w)\n@{x}\n@end\n", "0.25\n1\n2.5\n"},
        {"@for(c in 0..2)\n@if(o_inputs[c][0][0] == 5) five\n@else other\n@end\n", "five\nother\n"},
        {"@{s = 0}@for(i in 0..4)\n@{s = s + i}\n@end\n@{s}\n", "6\n"},
        // Includes.
        {"top\n@include(\"common.glsl\")\nbottom\n", "top\ncommon varying\nbottom\n"},
        {"@include(\"nested.glsl\")\n", "outer\ncommon varying\nafter\n"},
        {"@if(b)\n@include(\"common.glsl\")\n@end\nz\n", "z\n"},
        {"@{x = 9}@include(\"value.glsl\")\n", "9\n"},
        // Tidying: indentation, blank lines and '\r' do not reach the result.
        {"  \tint x;   \r\n\r\n\n    int y;\n", "int x;\nint y;\n"},
        {"@if(b)\n  text\n@end\n   \n", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        // Output and variables would carry over from case to case in a shared processor.
        Processor fresh;
        FacetSetVariables(fresh, Table());
        fresh.includeLoader = &MemoryLoader;
        FacetLoad(fresh, std::string("@facet(type='test')\n") + c.body);
        EXPECT_EQ(FacetGenerate(fresh), c.output) << "body:\n" << c.body;
    }
}

TEST_F(Generate, Errors) {
    // Braces are counted, so in the second case the inner pair closes and the outer one is what
    // stays open. An unmatched @end quotes the text that follows it, line break included. A loop
    // variable is gone once its loop ends, which is why the later @{i} is unknown. Messages are
    // compared whole, so the missing space after "from" is part of the expected text.
    const std::pair<const char*, const char*> cases[] = {
        {"@{a", "S:Unterminated accolade"},
        {"@{ {a} \n", "S:Unterminated accolade"},
        {"@if(a\n", "S:Unterminated parenthesis"},
        {"@include(", "S:Unterminated parenthesis"},
        {"@if(a)\nx\n", "S:Unterminated block"},
        {"@for(i in 0..2) x\n@for(j in 0..2)\n", "S:Unterminated block"},
        {"@if(a)\n@end\n@else\n", "S:Else without if"},
        {"@if(a)\n@end\n@elseif(b)\n", "S:Else without if"},
        {"@for(i in 0..1) x\n@else y\n", "S:Else without if"},
        {"@else\n", "out_of_range"},
        {"x\n@end tail\n", "S:Unmatched end at  tail\n"},
        {"@include(\"missing.glsl\")\n", "S:Failed to load include frommissing.glsl"},
        {"@include(\"bare.glsl\")\n", "S:Invalid facet file"},
        {"@include(\"loop.glsl\")\n", "S:Includes nested too deeply at loop.glsl"},
        {"@include(two)\n", "bad_variant_access"},
        {"@{o_clamp}\n", "S:Unsupported type"},
        {"@{0..2}\n", "S:Unsupported type"},
        {"@for(a)\n@end\n", "bad_variant_access"},
        {"@for(i in 0..1)\n@end\n@{i}\n", "S:Unknown variable i"},
        {"@{a & b}", "S:Unexpected character &"},
        {"@if a\n@end\n", "E:Unexpected token"}, // the group is the lone space
    };
    for (const auto& [body, message] : cases) {
        Processor fresh;
        FacetSetVariables(fresh, Table());
        fresh.includeLoader = &MemoryLoader;
        std::string got = "no error";
        try {
            FacetLoad(fresh, std::string("@facet(type='test')\n") + body);
            // Inside the same try as the load, so an exception from either step is recorded.
            FacetGenerate(fresh);
        } catch (const SyntaxError& e) {
            got = std::string("S:") + e.what();
        } catch (const RuntimeError& e) {
            got = std::string("R:") + e.what();
        } catch (const std::bad_variant_access&) {
            got = "bad_variant_access";
        } catch (const std::out_of_range&) {
            got = "out_of_range";
        } catch (const std::runtime_error& e) {
            // The parser throws this plain type for a missing operand. Its handler comes last, so
            // the two facet exception types keep their own prefixes.
            got = std::string("E:") + e.what();
        }
        EXPECT_EQ(got, message) << "body:\n" << body;
    }
}

TEST_F(Generate, IncludeNeedsALoader) {
    p.includeLoader = nullptr;
    EXPECT_EQ(Error("@include(\"common.glsl\")\n"), "R:Include loader not set");
    p.includeLoader = &MemoryLoader;
    // The argument of an include is an expression: attr holds varying, so the loader is asked for
    // varying.glsl, as gLastPath confirms.
    EXPECT_EQ(Error("@include(attr + \".glsl\")\n"), "S:Failed to load include fromvarying.glsl");
    EXPECT_EQ(gLastPath, "varying.glsl");
}

TEST_F(Generate, SequentialIncludesDoNotCountAsNesting) {
    std::string body;
    std::string expected;
    // Each include goes one level deeper and comes back. If the depth were not lowered again on
    // the way out, twice the limit in a row would be refused.
    for (int i = 0; i < 2 * static_cast<int>(kMaxIncludeDepth); ++i) {
        body += "@include(\"nested.glsl\")";
        expected += "outer\ncommon varying\nafter\n";
    }
    EXPECT_EQ(Run(body + "\n"), expected);
}

TEST_F(Generate, LoopVariableIsRemovedAfterTheLoop) {
    // The value 42 is not put back afterwards: the loop erases the name, so a template loses any
    // variable that shares a name with its loop variable.
    p.variables["i"] = Value(Int(42));
    Run("@for(i in 0..2)\n@{i}\n@end\n");
    EXPECT_EQ(p.variables.count("i"), 0u);
}

TEST_F(Generate, StateCarriesOverBetweenGenerations) {
    // The trailing assignment comes after the line that prints n, so each generation shows the old
    // value: 3, then 4, which leaves 5 in the table.
    FacetLoad(p, "@facet(type='t')\n@{k = 1}line @{n}\n@{n = n + 1}");
    EXPECT_EQ(FacetGenerate(p), "line 3\n");
    // The output is never cleared and assignments persist.
    EXPECT_EQ(FacetGenerate(p), "line 3\nline 4\n");
    EXPECT_EQ(std::get<Int>(p.variables.at("n").variant()), 5);
}

TEST_F(Generate, RenderErrorsKeepWhatWasWritten) {
    EXPECT_EQ(Error("before\n@{n = 10}@{missing}\nafter\n"), "S:Unknown variable missing");
    // Text goes to the output as rendering proceeds, so the line before the failing expression is
    // already written and the assignment to n has already happened.
    EXPECT_EQ(p.output.str(), "before\n");
    EXPECT_EQ(std::get<Int>(p.variables.at("n").variant()), 10);
    // Errors while building write nothing.
    Processor q;
    // q has no variables, but that doesn't matter: the unclosed @if is found while the tree is
    // built, before a would be looked up.
    FacetLoad(q, "@facet(type='t')\ntext\n@if(a)\n");
    EXPECT_THROW(FacetGenerate(q), SyntaxError);
    EXPECT_EQ(q.output.str(), "");
}

TEST_F(Generate, DeepBlockNestingIsRefused) {
    // Each @if has its @end, so the depth alone is what gets this template refused.
    std::string deep;
    for (int i = 0; i < 1000; ++i) {
        deep += "@if(a)\n";
    }
    for (int i = 0; i < 1000; ++i) {
        deep += "@end\n";
    }
    EXPECT_EQ(Error(deep), "S:Blocks nested too deeply");
    std::string fine = "@if(a)\n@if(a)\n@if(a)\nok\n@end\n@end\n@end\n";
    // Comparing with just this text works because the refused template wrote nothing into the
    // shared output.
    EXPECT_EQ(Run(fine), "ok\n");
}

// One generation's work is bounded: loop passes (nested ones counted too) and output size, each
// with its own clear error; a template right at a bound still generates.
TEST_F(Generate, WorkBeyondTheLimitsIsRefused) {
    const std::string tooManyPasses = "R:Template too costly: its loops run more passes than one generation may make";
    p.limits.loopPasses = 10;
    std::string ten;
    for (int i = 0; i < 10; ++i) {
        ten += "x" + std::to_string(i) + "\n";
    }
    // Exactly at the bound of 10 passes, which is still allowed; the next line asks for one more.
    EXPECT_EQ(Run("@for(i in 0..10)\nx@{i}\n@end\n"), ten);
    EXPECT_EQ(Error("@for(i in 0..11)\nx\n@end\n"), tooManyPasses);
    // Neither loop alone goes past 10, but 4 outer passes plus 4 * 3 inner ones make 16.
    EXPECT_EQ(Error("@for(i in 0..4)\n@for(j in 0..3)\n@end\n@end\n"), tooManyPasses);
    p.limits.loopPasses = 2;
    EXPECT_EQ(Error("@for(v in w)\n@end\n"), tooManyPasses) << "array loops count too";
    // Puts the pass limit back to its default; with 2 still in force the 100 passes below would
    // fail for the wrong reason.
    p.limits = WorkLimits{};
    p.limits.outputBytes = 1000;
    // Each pass writes 20 characters and a line break, so 100 passes come to 2100 bytes against a
    // limit of 1000.
    EXPECT_EQ(Error("@for(i in 0..100)\n" + std::string(20, 'y') + "\n@end\n"),
              "R:Template too costly: its output is larger than one generation may write");
}

class GenerateDeath : public Generate {};

// At the default limits a billion-pass loop, nested loops, a runaway output and an include doubled
// over 30 levels each end with a clear error within seconds of processor time. A regression runs for minutes or
// exhausts memory, so the cases run in a child process with a time limit.
TEST_F(GenerateDeath, CostlyTemplatesEndWithinSeconds) {
    // In this style the child process starts the test program afresh and runs this test again from
    // the top, so the files set up below exist there too.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Each file includes the next one twice, so d30 would be rendered 2^30 times, about a tebibyte
    // of text from some thirty tiny files. The chain has to fit within kMaxIncludeDepth, or the
    // nesting error would come first.
    for (int k = 0; k < 30; ++k) {
        const std::string next = "\"d" + std::to_string(k + 1) + "\"";
        const std::string name = std::string("d").append(std::to_string(k));
        gFiles[name] = "@facet(type='i')\n@include(" + next + ")\n@include(" + next + ")\n";
    }
    gFiles["d30"] = "@facet(type='i')\n" + std::string(1024, 'z') + "\n";
    // The second case asks for 10^10 inner passes though each range is modest, and the third would
    // write 5000000 * 101 bytes, about 505 MB.
    const std::vector<std::string> cases = {
        "@for(i in 0..1000000000)\n@end\n",
        "@for(i in 0..100000)\n@for(j in 0..100000)\n@end\n@end\n",
        "@for(i in 0..5000000)\n" + std::string(100, 'w') + "\n@end\n",
        "@include(\"d0\")\n",
    };
    // The alarm ends the child by a signal after 60 seconds of real time, which is not exit code 0
    // and so fails the test. Leaving through _Exit skips destructors and exit handlers.
    EXPECT_EXIT(
        {
            alarm(60);
            bool ok = true;
            for (const std::string& body : cases) {
                // Processor time, not wall time: a busy machine must not fail a bounded template.
                const std::clock_t start = std::clock();
                const std::string error = Error(body);
                // With a start position of 0, rfind can match only at the front, so this tests for
                // a prefix without searching the rest.
                ok = ok && error.rfind("R:Template too costly: ", 0) == 0;
                ok = ok && std::clock() - start < 5 * CLOCKS_PER_SEC;
                // The output is not cleared between generations, so it is emptied here to keep one
                // case's text out of the next.
                p.output.str("");
            }
            std::_Exit(ok ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

TEST(Concurrency, ProcessorsOnSeveralThreadsAreIndependent) {
    // i / 2 is integer division, so passes 0 and 1 read o_clamp[0][0], which is true, and passes 2
    // and 3 read o_clamp[1][0], which is false and prints 2 + 3 = 5 and 3 + 3 = 6.
    const std::string text = "@facet(type='t')\n@for(i in 0..4)\n@if(o_clamp[(i / 2)][0]) c@{i}\n"
                             "@else x@{i + n} @{upper(attr)}\n@end\n@{f * 2}\n";
    // Each call has its own processor and table. What the threads share is the template text and
    // the constant host arrays, which they only read.
    auto generate = [&] {
        Processor p;
        FacetSetVariables(p, Table());
        FacetLoad(p, text);
        return FacetGenerate(p);
    };
    const std::string expected = generate();
    ASSERT_EQ(expected, "c0\nc1\nx5 VARYING\nx6 VARYING\n5\n");
    std::vector<std::string> results(4);
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < results.size(); ++t) {
        // t is captured by value because the loop goes on changing it. Each thread writes only to
        // its own slot of a vector that is already full size, so no lock is needed.
        threads.emplace_back([&, t] {
            for (int i = 0; i < 200; ++i) {
                std::string out = generate();
                if (out != expected) {
                    // Keeps the wrong text, so the final comparison prints it in the failure
                    // message.
                    results[t] = out;
                    return;
                }
            }
            results[t] = expected;
        });
    }
    // The results may be read only after the join, which also makes the writes of each thread
    // visible here.
    for (auto& thread : threads) {
        thread.join();
    }
    for (const auto& r : results) {
        EXPECT_EQ(r, expected);
    }
}

TEST(BlockTree, ShapeOfIfChains) {
    Processor p;
    // Only builds the tree. No condition is evaluated, so the processor needs no variables.
    const NodeHandle root = FacetProcess(p, "@if(a) x\n@elseif(b)\ny\n@else\nz\n@end\n");
    const auto& list = *FacetChildren(root);
    // Text, If, Text, ElseIf, Text(in elseif), Else ... the chain's arms follow their if.
    ASSERT_GE(list.size(), 4u);
    const auto& ifBlock = std::get<IfBlock>(list[1]->block);
    ASSERT_EQ(ifBlock.elseifs.size(), 1u);
    ASSERT_TRUE(ifBlock.elseBlock);
    // An arm is a sibling of its if under the root, not a child of it. The two are tied together
    // through owner on the arm and through elseifs and elseBlock on the if.
    EXPECT_EQ(ifBlock.elseifs[0]->parent, root);
    EXPECT_EQ(std::get<ElseIfBlock>(ifBlock.elseifs[0]->block).owner, list[1]);
    EXPECT_EQ(ifBlock.elseBlock->parent, root);
    EXPECT_EQ(list[3], ifBlock.elseifs[0]);
    ASSERT_EQ(list.size(), 6u);
    EXPECT_EQ(list[4], ifBlock.elseBlock);
    // A text node has no child list, so asking for one throws instead of returning an empty list.
    EXPECT_THROW(FacetChildren(list[0]), SyntaxError);

    // Weak pointers don't keep the nodes alive, so they can show whether the release frees them.
    std::weak_ptr<Node> watchIf = list[1];
    std::weak_ptr<Node> watchElse = ifBlock.elseBlock;
    // Nodes point at each other in both directions, through parent, owner and the arm lists, so
    // the tree is taken apart by this call while root is still held. The references list and
    // ifBlock must not be used after it.
    FacetReleaseNode(root);
    EXPECT_TRUE(watchIf.expired());
    EXPECT_TRUE(watchElse.expired());
}

TEST(BlockTree, Dump) {
    Processor p;
    const NodeHandle root = FacetProcess(p, "a\n@for(i in 0..2)\n@{i}\n@end\n");
    testing::internal::CaptureStdout();
    FacetDumpNode(root, 0);
    const std::string dump = testing::internal::GetCapturedStdout();
    FacetReleaseNode(root);
    // The number of leading marks gives the depth: one for children of the root, two for what is
    // inside the loop. Expressions are printed below their block, one space deeper per level.
    EXPECT_EQ(dump,
        ">a\n\n>For\n  IN\n   Variable: i\n   RANGE\n    Integer: 0\n    Integer: 2\n>>\n\n>>Variable\n"
        "   Variable: i\n>>\n\n>End\n>\n\n");
}

TEST(Tidy, Lines) {
    EXPECT_EQ(FacetTidy(""), "");
    EXPECT_EQ(FacetTidy(" \t\r\n\n"), "");
    // Blanks go from both ends of a line but stay inside it, and a last line without a line break
    // gets one.
    EXPECT_EQ(FacetTidy("  a b  \r\n\tc"), "a b\nc\n");
    EXPECT_EQ(FacetTidy("\xC2\xA0x\xC2\xA0\n"), "\xC2\xA0x\xC2\xA0\n"); // bytes >= 0x80 stay
}

} // namespace
} // namespace facet
