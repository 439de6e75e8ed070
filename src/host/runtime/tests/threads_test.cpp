#include <atomic>
#include <unistd.h>

#include <cfenv>

#include "fake_threads.h"
#include "host/runtime/rt_services.h"

using fake::Log;
using fake::Make;
using fake::WaitFor;
using fake::WaitIdle;

namespace {

// The starter runs first (highest priority) and readies the others without being preempted; once
// it ends they run by priority, equals in the order they became ready, and a yield sends a thread
// behind its equals.
TEST(UltraThreads, PriorityThenOrderOfBecomingReady) {
    Log log;
    auto* low = Make(11, 10, [&] { log.Add("low"); });
    auto* a = Make(12, 20, [&] {
        log.Add("a1");
        ultra_yield_thread();
        log.Add("a2");
    });
    auto* b = Make(13, 20, [&] {
        log.Add("b1");
        ultra_yield_thread();
        log.Add("b2");
    });
    auto* starter = Make(10, 50, [&] {
        ultra_start_thread(&low->os);
        ultra_start_thread(&a->os);
        ultra_start_thread(&b->os);
        log.Add("starter");
    });
    ultra_start_thread(&starter->os); // a host caller hands the token on and returns at once
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(log.Joined(), "starter a1 b1 a2 b2 low");
}

// Starting a thread of strictly higher priority gives the token up at once; equal or lower not.
TEST(UltraThreads, StartingPreemptsOnlyForHigherPriority) {
    struct Case {
        OSPri started;
        const char* expected;
    } cases[] = {
        {30, "before child after"},
        {20, "before after child"},
        {10, "before after child"},
    };
    for (const Case& c : cases) {
        Log log;
        auto* child = Make(21, c.started, [&] { log.Add("child"); });
        auto* parent = Make(20, 20, [&] {
            log.Add("before");
            ultra_start_thread(&child->os);
            log.Add("after");
        });
        ultra_start_thread(&parent->os);
        ASSERT_TRUE(WaitIdle());
        EXPECT_EQ(log.Joined(), c.expected) << "child priority " << c.started;
    }
}

// Raising another thread above oneself does not preempt; lowering one's own priority below a
// ready thread does.
TEST(UltraThreads, PriorityChanges) {
    Log log;
    auto* other = Make(31, 10, [&] { log.Add("other"); });
    auto* self = Make(30, 20, [&] {
        ultra_start_thread(&other->os);
        ultra_set_thread_pri(&other->os, 40);
        log.Add("raised");
        EXPECT_EQ(ultra_get_thread_pri(&other->os), 40);
        EXPECT_EQ(other->os.priority, 40);
        ultra_set_thread_pri(nullptr, 50); // above the other (40): no preemption
        log.Add("still");
        ultra_set_thread_pri(nullptr, 5);
        log.Add("lowered");
    });
    ultra_start_thread(&self->os);
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(log.Joined(), "raised still other lowered");
}

// A server blocked on an empty queue takes the caller's message at once and, once blocked there
// again, gives the token straight back, only when it outranks the caller and no other ready
// thread would be chosen before the caller: only then may the caller do the server's work itself.
TEST(UltraThreads, AServerTakesAMessageAtOnceOnlyWhenTheTokenWouldComeStraightBack) {
    struct Case {
        const char* name;
        OSPri server;
        OSPri other;  // another ready thread's priority (0: none)
        bool expected;
    };
    const Case cases[] = {
        {"alone", 90, 0, true},
        {"a lower thread ready", 90, 10, true},
        {"an equal thread ready before the caller", 90, 20, false},
        {"the server below the caller", 10, 0, false},
    };
    OSId id = 60;
    for (const Case& c : cases) {
        static OSMesgQueue queue;
        static OSMesg slots[2];
        ultra_create_mesg_queue(&queue, slots, 2);
        auto* server = Make(id++, c.server, [] { ultra_recv_mesg(&queue, nullptr, OS_MESG_BLOCK); });
        ultra_start_thread(&server->os);
        ASSERT_TRUE(WaitFor([&] { return ultra_thread_state(&server->os) == 2; })) << c.name;
        EXPECT_FALSE(ultra_serves_at_once(&server->os, &queue)) << c.name << ": a host thread";
        std::atomic<int> answer{-1};
        // The equal thread became ready first; the caller, above it then, runs and comes down to it.
        auto* other = c.other != 0 ? Make(id++, c.other, [] {}) : nullptr;
        auto* caller = Make(id++, c.other == 20 ? 30 : 20, [&] {
            ultra_set_thread_pri(nullptr, 20);
            answer = ultra_serves_at_once(&server->os, &queue) ? 1 : 0;
            ultra_send_mesg(&queue, fake::M(1), OS_MESG_BLOCK);
        });
        auto* starter = Make(id++, 100, [&] {
            if (other != nullptr) {
                ultra_start_thread(&other->os);
            }
            ultra_start_thread(&caller->os);
        });
        ultra_start_thread(&starter->os);
        ASSERT_TRUE(WaitIdle()) << c.name;
        EXPECT_EQ(answer, c.expected ? 1 : 0) << c.name;
    }
}

TEST(UltraThreads, LookupsAndUnknownThreads) {
    OSThread unknown{};
    EXPECT_EQ(ultra_get_thread_pri(&unknown), 0);
    EXPECT_EQ(ultra_get_thread_id(&unknown), 0);
    EXPECT_EQ(ultra_get_thread_pri(nullptr), 0); // null names no thread on a host thread
    EXPECT_EQ(ultra_get_thread_id(nullptr), 0);
    ultra_start_thread(&unknown);
    ultra_stop_thread(&unknown);
    ultra_set_thread_pri(&unknown, 3);
    ultra_destroy_thread(&unknown);
    EXPECT_EQ(ultra_get_active_queue(), nullptr);

    std::atomic<int> runs{0};
    auto* t = Make(42, 17, [&] {
        EXPECT_EQ(ultra_get_thread_id(nullptr), 42);
        EXPECT_EQ(ultra_get_thread_pri(nullptr), 17);
        runs++;
    });
    EXPECT_EQ(t->os.state, OS_STATE_STOPPED);
    EXPECT_EQ(t->os.id, 42);
    EXPECT_EQ(t->os.priority, 17);
    ultra_start_thread(&t->os);
    ASSERT_TRUE(WaitFor([&] { return runs == 1; }));
    ASSERT_TRUE(WaitIdle());
    // A thread whose entry returned is dead: starting it again does nothing.
    ultra_start_thread(&t->os);
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(runs, 1);
    // Creating the record again gives a fresh thread that runs again when started.
    ultra_create_thread(&t->os, 43, fake::Trampoline, t, nullptr, 17);
    t->body = [&] { runs++; };
    EXPECT_EQ(ultra_thread_state(&t->os), 0);
    ultra_start_thread(&t->os);
    ASSERT_TRUE(WaitFor([&] { return runs == 2; }));
    ASSERT_TRUE(WaitIdle());
}

// The idle thread (id 1) setting its own priority to 0 parks for good; any other thread doing the
// same keeps running while it is the best.
TEST(UltraThreads, IdleThreadParksOthersKeepRunning) {
    Log log;
    auto* worker = Make(5, 10, [&] {
        log.Add("worker");
        ultra_set_thread_pri(nullptr, 0);
        log.Add("worker-at-0");
    });
    auto* idle = Make(1, 100, [&] {
        ultra_start_thread(&worker->os);
        log.Add("idle");
        ultra_set_thread_pri(nullptr, 0);
        log.Add("idle-returned");
    });
    ultra_start_thread(&idle->os);
    ASSERT_TRUE(WaitIdle());
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(log.Joined(), "idle worker worker-at-0");
    EXPECT_EQ(ultra_thread_state(&idle->os), 0);
}

// osDestroyThread on oneself never returns; the next best thread runs.
TEST(UltraThreads, DestroySelfNeverReturns) {
    Log log;
    auto* next = Make(61, 10, [&] { log.Add("next"); });
    auto* victim = Make(60, 20, [&] {
        ultra_start_thread(&next->os);
        log.Add("victim");
        ultra_destroy_thread(nullptr);
        log.Add("returned");
    });
    ultra_start_thread(&victim->os);
    ASSERT_TRUE(WaitIdle());
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(log.Joined(), "victim next");
}

// A thread that stops itself runs again only when another thread starts it.
TEST(UltraThreads, StopSelfUntilStartedAgain) {
    Log log;
    fake::Thread* sleeper = nullptr;
    sleeper = Make(71, 30, [&] {
        log.Add("s1");
        ultra_stop_thread(nullptr);
        log.Add("s2");
    });
    auto* waker = Make(70, 10, [&] {
        ultra_start_thread(&sleeper->os); // higher: runs at once and stops itself
        log.Add("w1");
        ultra_start_thread(&sleeper->os);
        log.Add("w2");
    });
    ultra_start_thread(&waker->os);
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(log.Joined(), "s1 w1 s2 w2");
}

// A host thread that stops or destroys the running holder must not let a second console thread
// run beside it: the holder keeps the token until its next operation, and gives it up there.
TEST(UltraThreads, HostStoppingTheHolderLeavesOneThreadRunning) {
    for (bool destroy : {false, true}) {
        std::atomic<bool> spinning{false};
        std::atomic<bool> evicted{false};
        std::atomic<bool> otherRan{false};
        std::atomic<bool> otherRanWhileSpinning{false};
        std::atomic<bool> resumed{false};
        OSMesgQueue q;
        OSMesg slot[2];
        ultra_create_mesg_queue(&q, slot, 2);
        auto* other = Make(81, 10, [&] { otherRan = true; });
        auto* holder = Make(80, 20, [&] {
            ultra_start_thread(&other->os);
            spinning = true;
            while (!evicted) {
                std::this_thread::yield();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            otherRanWhileSpinning = otherRan.load();
            ultra_send_mesg(&q, fake::M(1), OS_MESG_NOBLOCK); // the next operation: the stop takes effect
            resumed = true;
        });
        ultra_start_thread(&holder->os);
        ASSERT_TRUE(WaitFor([&] { return spinning.load(); }));
        if (destroy) {
            ultra_destroy_thread(&holder->os);
        } else {
            ultra_stop_thread(&holder->os);
        }
        evicted = true;
        ASSERT_TRUE(WaitFor([&] { return otherRan.load(); }));
        EXPECT_FALSE(otherRanWhileSpinning) << (destroy ? "destroy" : "stop");
        ASSERT_TRUE(WaitIdle());
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_FALSE(resumed);
        if (!destroy) {
            ultra_start_thread(&holder->os); // started again, it finishes its operation
            ASSERT_TRUE(WaitFor([&] { return resumed.load(); }));
        }
        ASSERT_TRUE(WaitIdle());
    }
}

// Starting the null thread restarts the caller: it goes behind its equals that became ready
// before, so after a preemption the other equal runs first.
TEST(UltraThreads, StartingNullRestartsTheCaller) {
    Log log;
    auto* high = Make(151, 30, [&] { log.Add("high"); });
    auto* peer = Make(152, 20, [&] { log.Add("peer"); });
    auto* self = Make(150, 20, [&] {
        ultra_start_thread(&peer->os);
        ultra_start_thread(nullptr);
        ultra_start_thread(&high->os); // preempts; then the best of the equals runs
        log.Add("self");
    });
    ultra_start_thread(&self->os);
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(log.Joined(), "high peer self");
}

// A console thread's host thread starts rounding to nearest, whatever its creator had set.
TEST(UltraThreads, NewThreadStartsAtTheStartUpRoundingMode) {
    std::atomic<int> childMode{-1};
    std::atomic<int> parentMode{-1};
    auto* child = Make(161, 30, [&] { childMode = std::fegetround(); });
    auto* parent = Make(160, 20, [&] {
        fpu_set_csr(0x01000801); // toward zero
        ultra_start_thread(&child->os);
        parentMode = std::fegetround();
        fpu_set_csr(0x01000800);
    });
    ultra_start_thread(&parent->os);
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(childMode.load(), FE_TONEAREST);
    EXPECT_EQ(parentMode.load(), FE_TOWARDZERO);
}

// The thread dump names the holder and every thread with its queue; with stack capture on, a
// blocked receive shows where it blocked.
TEST(UltraThreads, DumpShowsBlockedThreads) {
    ultra_capture_block_stacks(true);
    OSMesgQueue q;
    OSMesg slot[3];
    ultra_create_mesg_queue(&q, slot, 3);
    std::atomic<bool> got{false};
    auto* t = Make(91, 10, [&] {
        ultra_recv_mesg_narrow(&q, nullptr, OS_MESG_BLOCK, 8);
        got = true;
    });
    ultra_start_thread(&t->os);
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(ultra_thread_state(&t->os), 2);
    testing::internal::CaptureStderr();
    ultra_dump_threads();
    std::string dump = testing::internal::GetCapturedStderr();
    EXPECT_NE(dump.find("[threads] token: -1\n"), std::string::npos) << dump;
    EXPECT_NE(dump.find("id=91 pri=10 state=2 dead=0 waitingOn="), std::string::npos) << dump;
    const size_t stack = dump.find(" (queue 0/3) blocks=1\n@stack thread=91 slide=0x");
    ASSERT_NE(stack, std::string::npos) << dump;
    const size_t colon = dump.find(':', dump.find("@stack thread=91", stack));
    const std::string addresses = dump.substr(colon + 1, dump.find('\n', colon) - colon - 1);
    EXPECT_EQ(addresses.rfind(" 0x", 0), 0u) << "captured return addresses follow: " << dump;
    ultra_post_mesg(&q, fake::M(7));
    ASSERT_TRUE(WaitFor([&] { return got.load(); }));
    ASSERT_TRUE(WaitIdle());
}

// A host's hold of the game: nobody is handed the token until the release; a holder running game
// code keeps it until its next blocking operation, so a hold meanwhile times out.
TEST(UltraThreads, HostHoldOfTheGame) {
    OSMesgQueue q;
    OSMesg slot[2];
    ultra_create_mesg_queue(&q, slot, 2);
    std::atomic<int> step{0};
    std::atomic<bool> spin{false};
    auto* t = Make(95, 10, [&] {
        ultra_recv_mesg_narrow(&q, nullptr, OS_MESG_BLOCK, 8);
        step = 1;
        while (spin.load()) {
        }
        ultra_recv_mesg_narrow(&q, nullptr, OS_MESG_BLOCK, 8);
        step = 2;
    });
    ultra_start_thread(&t->os);
    ASSERT_TRUE(WaitIdle());

    ASSERT_TRUE(ultra_hold_game(1000000000));
    EXPECT_FALSE(ultra_hold_game(1000));  // one holder at a time
    spin = true;
    ultra_post_mesg(&q, fake::M(1));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(step.load(), 0);  // ready, but not handed the token
    ultra_release_game();
    ASSERT_TRUE(WaitFor([&] { return step.load() == 1; }));

    EXPECT_FALSE(ultra_hold_game(20000000));  // it spins holding the token
    spin = false;
    ASSERT_TRUE(ultra_hold_game(1000000000));  // now parked in its receive
    int visited = 0;
    ultra_visit_parked_stacks([](const void*, size_t n, void* c) { *static_cast<int*>(c) += n > 0 ? 1 : 0; },
                              &visited);
    EXPECT_GE(visited, 1);
    ultra_release_game();
    ultra_post_mesg(&q, fake::M(2));
    ASSERT_TRUE(WaitFor([&] { return step.load() == 2; }));
    ASSERT_TRUE(WaitIdle());
}

// Ending every thread waits for a holder running game code to block, as a hold does, and ends
// none meanwhile; once ended, a thread takes no message, wakes for none and is not started again.
TEST(UltraThreads, EndingAllThreadsWaitsForTheHolderThenNoneRunsAgain) {
    OSMesgQueue work, gate;
    OSMesg work_slots[2], gate_slot[1];
    ultra_create_mesg_queue(&work, work_slots, 2);
    ultra_create_mesg_queue(&gate, gate_slot, 1);
    std::atomic<int> taken{0};
    std::atomic<bool> spin{true};
    std::atomic<bool> spinning{false};
    auto* worker = Make(96, 10, [&] {
        for (;;) {
            ultra_recv_mesg_narrow(&work, nullptr, OS_MESG_BLOCK, 8);
            taken++;
        }
    });
    auto* spinner = Make(97, 20, [&] {
        ultra_recv_mesg_narrow(&gate, nullptr, OS_MESG_BLOCK, 8);
        spinning = true;
        while (spin.load()) {
        }
        for (;;) {
            ultra_recv_mesg_narrow(&gate, nullptr, OS_MESG_BLOCK, 8);
        }
    });
    ultra_start_thread(&worker->os);
    ultra_start_thread(&spinner->os);
    ASSERT_TRUE(WaitIdle());

    ultra_post_mesg(&gate, fake::M(1));
    ASSERT_TRUE(WaitFor([&] { return spinning.load(); }));
    ultra_post_mesg(&work, fake::M(2));  // ready below the spinner
    EXPECT_FALSE(ultra_end_all_threads(20000000)) << "the spinner holds the token";
    spin = false;
    ASSERT_TRUE(WaitFor([&] { return taken.load() == 1; })) << "nothing was ended";
    ASSERT_TRUE(WaitIdle());

    ASSERT_TRUE(ultra_end_all_threads(1000000000));
    ultra_post_mesg(&work, fake::M(3));
    ultra_post_mesg(&gate, fake::M(4));
    ultra_start_thread(&worker->os);
    EXPECT_TRUE(ultra_game_is_idle());
    EXPECT_EQ(ultra_thread_state(&worker->os), 0);
    EXPECT_EQ(ultra_thread_state(&spinner->os), 0);
    s32 valid = 0, size = 0;
    ultra_queue_counts(&work, &valid, &size);
    EXPECT_EQ(valid, 1) << "no thread took the message";
    ultra_queue_counts(&gate, &valid, &size);
    EXPECT_EQ(valid, 1);
    EXPECT_EQ(taken.load(), 1);
}

} // namespace

// A host thread that starts a thread blocked in a receive, a send or the idle park and stops or
// destroys it before it runs again must leave it blocked and the token free; a regression spins
// with the OS mutex held, so each form runs in a child process that a time limit ends.
TEST(UltraThreadsDeath, HostStopOfAWaitingHolderFreesTheToken) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    enum class Form { Receive, Send, IdlePark };
    for (Form form : {Form::Receive, Form::Send, Form::IdlePark}) {
        for (bool destroy : {false, true}) {
            EXPECT_EXIT(
                {
                    alarm(5);
                    static OSMesgQueue q;
                    static OSMesg slot[1];
                    ultra_create_mesg_queue(&q, slot, 1);
                    if (form == Form::Send) {
                        ultra_post_mesg(&q, fake::M(1)); // full: the sender blocks
                    }
                    std::atomic<int> passes{0};
                    auto* t = Make(form == Form::IdlePark ? 1 : 90, form == Form::IdlePark ? 100 : 20, [&] {
                        for (;;) {
                            passes++;
                            if (form == Form::Receive) {
                                ultra_recv_mesg(&q, nullptr, OS_MESG_BLOCK);
                            } else if (form == Form::Send) {
                                ultra_send_mesg(&q, fake::M(2), OS_MESG_BLOCK);
                            } else {
                                ultra_set_thread_pri(nullptr, 0);
                            }
                        }
                    });
                    ultra_start_thread(&t->os);
                    if (!WaitIdle()) {
                        std::_Exit(4);
                    }
                    for (int i = 0; i < 200; i++) {
                        ultra_start_thread(&t->os); // hands it the token; it has not woken yet
                        if (destroy) {
                            ultra_destroy_thread(&t->os);
                        } else {
                            ultra_stop_thread(&t->os);
                        }
                        if (!WaitIdle() || ultra_token_holder_id() != -1 || ultra_thread_state(&t->os) != 0) {
                            std::_Exit(5);
                        }
                    }
                    std::_Exit(0);
                },
                testing::ExitedWithCode(0), "")
                << "form " << static_cast<int>(form) << (destroy ? " destroy" : " stop");
        }
    }
}

// Host threads starting, stopping and re-prioritising blocked threads while messages arrive: the
// runtime always comes back to idle with the token free.
TEST(UltraThreadsDeath, HostStartStopStressAgainstBlockedThreads) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            alarm(20);
            static OSMesgQueue in;
            static OSMesg inSlot[2];
            static OSMesgQueue out;
            static OSMesg outSlot[1];
            ultra_create_mesg_queue(&in, inSlot, 2);
            ultra_create_mesg_queue(&out, outSlot, 1);
            std::vector<fake::Thread*> threads;
            for (int i = 0; i < 4; i++) {
                const bool receiver = i % 2 == 0;
                threads.push_back(Make(100 + i, 10 + i, [receiver] {
                    for (;;) {
                        if (receiver) {
                            ultra_recv_mesg(&in, nullptr, OS_MESG_BLOCK);
                        } else {
                            ultra_send_mesg(&out, fake::M(3), OS_MESG_BLOCK);
                        }
                    }
                }));
            }
            for (auto* t : threads) {
                ultra_start_thread(&t->os);
            }
            std::atomic<bool> stop{false};
            std::thread poster([&] {
                while (!stop) {
                    ultra_post_mesg(&in, fake::M(4));
                    OSMesg m;
                    ultra_recv_mesg(&out, &m, OS_MESG_NOBLOCK);
                    std::this_thread::sleep_for(std::chrono::microseconds(50));
                }
            });
            uint32_t seed = 12345;
            auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
            for (int i = 0; i < 4000; i++) {
                fake::Thread* t = threads[(next() >> 8) % threads.size()];
                const uint32_t op = (next() >> 8) % 4;
                if (op != 2) {
                    ultra_start_thread(&t->os);
                }
                if (op == 1 || op == 2) {
                    ultra_stop_thread(&t->os);
                } else if (op == 3) {
                    ultra_set_thread_pri(&t->os, static_cast<OSPri>(5 + (next() >> 8) % 30));
                }
                if (i % 8 == 0) {
                    std::this_thread::sleep_for(std::chrono::microseconds(100)); // let woken threads run
                }
            }
            stop = true;
            poster.join();
            for (auto* t : threads) {
                ultra_stop_thread(&t->os);
            }
            if (!WaitIdle() || ultra_token_holder_id() != -1) {
                std::_Exit(5);
            }
            std::_Exit(0);
        },
        testing::ExitedWithCode(0), "");
}
