#include "quarn/seh.h"

#include <boost/exception_ptr.hpp>
#include <gtest/gtest.h>

#include <pthread.h>
#include <sys/mman.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <thread>

// A load and an integer division written in assembly: the faulting instruction's address is known
// and no compiler or sanitizer check runs before the fault.
#if defined(__x86_64__)
asm(R"(
  .pushsection .text
  .p2align 4
  .globl toolbelt_test_load
  .hidden toolbelt_test_load
  .type toolbelt_test_load, @function
toolbelt_test_load:
  movq (%rdi), %rax
  ret
  .size toolbelt_test_load, .-toolbelt_test_load
  .globl toolbelt_test_divide
  .hidden toolbelt_test_divide
  .globl toolbelt_test_divide_fault
  .hidden toolbelt_test_divide_fault
  .type toolbelt_test_divide, @function
toolbelt_test_divide:
  movl %edi, %eax
  cltd
toolbelt_test_divide_fault:
  idivl %esi
  ret
  .size toolbelt_test_divide, .-toolbelt_test_divide
  .popsection
)");
extern "C" int toolbelt_test_divide(int, int);
extern "C" char toolbelt_test_divide_fault[];
#define KMX_HAVE_TRAPPING_DIVIDE 1
#elif defined(__aarch64__)
asm(R"(
  .pushsection .text
  .p2align 4
  .globl toolbelt_test_load
  .hidden toolbelt_test_load
  .type toolbelt_test_load, %function
toolbelt_test_load:
  ldr x0, [x0]
  ret
  .size toolbelt_test_load, .-toolbelt_test_load
  .popsection
)");
#endif
extern "C" std::uint64_t toolbelt_test_load(const void*);

namespace {

using namespace Quarn;

// A page that faults on every access.
class Trap {
 public:
  Trap() : page_(mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0)) {}
  ~Trap() { munmap(page_, 4096); }
  void* Address() const { return page_; }

 private:
  void* page_;
};

EXCEPTION_RECORD RecordWithCode(std::uint32_t code) {
  EXCEPTION_RECORD record;
  record.ExceptionCode = code;
  record.ExceptionAddress = reinterpret_cast<void*>(0x1234);
  return record;
}

TEST(SehTranslator, ThrowsTheClassOfTheRecordsCode) {
  struct Case {
    std::uint32_t recordCode;
    unsigned argumentCode;
    const char* what;
  };
  // The class follows the record; the translator's first argument is ignored.
  const Case cases[] = {
      {STATUS_ACCESS_VIOLATION, 0, "access violation"},
      {STATUS_INVALID_HANDLE, 0, "invalid handle"},
      {STATUS_INTEGER_DIVIDE_BY_ZERO, 0, "divide by zero"},
      {STATUS_BREAKPOINT, STATUS_ACCESS_VIOLATION, "SEH exception"},
      {STATUS_POSSIBLE_DEADLOCK, 0, "SEH exception"},
      {STATUS_IN_PAGE_ERROR, 0, "SEH exception"},
  };
  for (const auto& c : cases) {
    EXCEPTION_RECORD record = RecordWithCode(c.recordCode);
    CONTEXT context;
    context.InstructionPointer = 0x5678;
    EXCEPTION_POINTERS pointers{&record, &context};
    try {
      SehException::Translate(c.argumentCode, &pointers);
      ADD_FAILURE() << "nothing thrown";
    } catch (const SehException& e) {
      EXPECT_STREQ(e.what(), c.what);
      EXPECT_EQ(e._exception_code(), c.recordCode);
      EXPECT_EQ(e.GetRecord().ExceptionAddress, reinterpret_cast<void*>(0x1234));
      EXPECT_EQ(e.GetContext().InstructionPointer, 0x5678u);
      EXPECT_NE(dynamic_cast<const boost::exception*>(&e), nullptr);
    }
  }
}

TEST(SehTranslator, ThrownObjectCanBeCarriedByExceptionPointer) {
  EXCEPTION_RECORD record = RecordWithCode(STATUS_ACCESS_VIOLATION);
  CONTEXT context;
  EXCEPTION_POINTERS pointers{&record, &context};
  boost::exception_ptr carried;
  try {
    SehException::Translate(0, &pointers);
  } catch (...) {
    carried = boost::current_exception();
  }
  ASSERT_TRUE(carried);
  EXPECT_THROW(boost::rethrow_exception(carried), AccessViolationException);
}

TEST(SehException, CopiesAndKindsWithoutALinuxSource) {
  EXCEPTION_RECORD record = RecordWithCode(STATUS_POSSIBLE_DEADLOCK);
  CONTEXT context;
  context.Registers[3] = 77;
  EXCEPTION_POINTERS pointers{&record, &context};

  DelayLoadException delayLoad(pointers);
  EXPECT_STREQ(delayLoad.what(), "");
  DelayLoadException delayCopy = delayLoad;
  EXPECT_STREQ(delayCopy.what(), "");
  EXPECT_EQ(delayCopy._exception_code(), STATUS_POSSIBLE_DEADLOCK);

  PossibleDeadLockException deadLock(pointers);
  EXPECT_STREQ(deadLock.what(), "possible dead lock");
  PossibleDeadLockException moved = std::move(deadLock);
  EXPECT_EQ(moved.GetContext().Registers[3], 77u);

  // Null pointers in the record give a zeroed copy rather than a crash.
  SehException empty(EXCEPTION_POINTERS{});
  EXPECT_EQ(empty._exception_code(), 0u);
  empty = moved;
  EXPECT_EQ(empty._exception_code(), STATUS_POSSIBLE_DEADLOCK);
}

TEST(GuardedCall, ReturnsTheResultAndPassesExceptionsThrough) {
  SehException::InstallSehTranslator();
  EXPECT_EQ(GuardedCall([] { return 42; }), 42);
  EXPECT_EQ(GuardedCall([] { return std::string("text"); }), "text");
  int calls = 0;
  GuardedCall([&] { ++calls; });
  EXPECT_EQ(calls, 1);
  EXPECT_THROW(GuardedCall([] { throw std::runtime_error("mine"); }), std::runtime_error);

  // The guard left by that exception is gone: the next fault reaches the guard around it.
  Trap trap;
  EXPECT_THROW(GuardedCall([&] { return toolbelt_test_load(trap.Address()); }),
               AccessViolationException);
}

TEST(GuardedCall, AccessViolationCarriesTheFaultingAddresses) {
  SehException::InstallSehTranslator();
  Trap trap;
  try {
    GuardedCall([&] { return toolbelt_test_load(trap.Address()); });
    ADD_FAILURE() << "nothing thrown";
  } catch (const SehException& e) {
    EXPECT_STREQ(e.what(), "access violation");
    EXPECT_EQ(e._exception_code(), 0xC0000005u);
    EXPECT_EQ(e.GetRecord().ExceptionAddress, reinterpret_cast<void*>(&toolbelt_test_load));
    EXPECT_EQ(e.GetContext().InstructionPointer,
              reinterpret_cast<std::uintptr_t>(&toolbelt_test_load));
    ASSERT_EQ(e.GetRecord().NumberParameters, 2u);
    EXPECT_EQ(e.GetRecord().ExceptionInformation[1],
              reinterpret_cast<std::uintptr_t>(trap.Address()));
    EXPECT_EQ(e.GetRecord().ExceptionInformation[0], 0u);  // a read
  }
#if defined(__x86_64__)
  try {
    GuardedCall([&] { *static_cast<volatile int*>(trap.Address()) = 1; });
    ADD_FAILURE() << "nothing thrown";
  } catch (const AccessViolationException& e) {
    EXPECT_EQ(e.GetRecord().ExceptionInformation[0], 1u);  // a write
  }
#endif
}

TEST(GuardedCall, IntegerDivisionByZero) {
#if defined(KMX_HAVE_TRAPPING_DIVIDE)
  SehException::InstallSehTranslator();
  EXPECT_EQ(GuardedCall([] { return toolbelt_test_divide(7, 2); }), 3);
  try {
    GuardedCall([] { return toolbelt_test_divide(7, 0); });
    ADD_FAILURE() << "nothing thrown";
  } catch (const DivideByZeroException& e) {
    EXPECT_STREQ(e.what(), "divide by zero");
    EXPECT_EQ(e._exception_code(), 0xC0000094u);
    EXPECT_EQ(e.GetRecord().ExceptionAddress, static_cast<void*>(toolbelt_test_divide_fault));
  }
#else
  GTEST_SKIP() << "integer division by zero does not trap on this processor";
#endif
}

TEST(GuardedCall, ReadPastTheEndOfAMappedFileIsAnInPageError) {
  SehException::InstallSehTranslator();
  char path[] = "/tmp/toolbelt_seh_XXXXXX";
  const int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  unlink(path);
  void* map = mmap(nullptr, 4096, PROT_READ, MAP_SHARED, fd, 0);  // the file is empty
  close(fd);
  ASSERT_NE(map, MAP_FAILED);
  try {
    GuardedCall([&] { return toolbelt_test_load(map); });
    ADD_FAILURE() << "nothing thrown";
  } catch (const AccessViolationException&) {
    ADD_FAILURE() << "a bus error is not an access violation";
  } catch (const SehException& e) {
    EXPECT_STREQ(e.what(), "SEH exception");
    EXPECT_EQ(e._exception_code(), STATUS_IN_PAGE_ERROR);
    EXPECT_EQ(e.GetRecord().ExceptionInformation[1], reinterpret_cast<std::uintptr_t>(map));
  }
  munmap(map, 4096);
}

TEST(GuardedCall, NestedGuardsTakeTheirOwnFaults) {
  SehException::InstallSehTranslator();
  Trap trap;
  int innerCaught = 0;
  try {
    GuardedCall([&] {
      try {
        GuardedCall([&] { return toolbelt_test_load(trap.Address()); });
      } catch (const AccessViolationException&) {
        ++innerCaught;
      }
      toolbelt_test_load(trap.Address());  // now the outer guard's
    });
    ADD_FAILURE() << "nothing thrown";
  } catch (const AccessViolationException&) {
    EXPECT_EQ(innerCaught, 1);
  }
}

// Recursion that cannot become a loop; each frame keeps a page of stack. The limit is far beyond
// any thread's stack; it only tells the compiler the recursion has an end.
volatile int g_depthLimit = 1 << 30;
int Deeper(int depth) {
  volatile char frame[4096];
  frame[0] = static_cast<char>(depth);
  if (depth >= g_depthLimit) return frame[0];
  return Deeper(depth + 1) + frame[0];
}

// A stack overflow is reported on the thread's alternate stack and the thread carries on; each
// thread installs the translator for itself.
TEST(GuardedCall, StackOverflowOnAThreadOfItsOwn) {
  struct Outcome {
    int overflows = 0;
    int laterFaults = 0;
  } outcome;
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, 512 * 1024);
  pthread_t thread;
  auto body = [](void* arg) -> void* {
    auto* out = static_cast<Outcome*>(arg);
    SehException::InstallSehTranslator();
    for (int i = 0; i < 2; ++i) {
      try {
        GuardedCall([] { return Deeper(0); });
      } catch (const AccessViolationException&) {
        ++out->overflows;
      }
    }
    Trap trap;
    try {
      GuardedCall([&] { return toolbelt_test_load(trap.Address()); });
    } catch (const AccessViolationException&) {
      ++out->laterFaults;
    }
    return nullptr;
  };
  ASSERT_EQ(pthread_create(&thread, &attr, body, &outcome), 0);
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attr);
  EXPECT_EQ(outcome.overflows, 2);
  EXPECT_EQ(outcome.laterFaults, 1);
}

// What is not translated keeps its usual course and ends the process.
TEST(GuardedCallDeathTest, UntranslatedFaultsEndTheProcess) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        SehException::InstallSehTranslator();
        Trap trap;
        toolbelt_test_load(trap.Address());  // outside any guard
      },
      "");
  EXPECT_DEATH(
      {
        SehException::InstallSehTranslator();
        std::thread([] {  // a thread that never installed the translator
          Trap trap;
          GuardedCall([&] { return toolbelt_test_load(trap.Address()); });
        })
            .join();
      },
      "");
  EXPECT_DEATH(
      {
        SehException::InstallSehTranslator();
        GuardedCall([] { raise(SIGSEGV); });  // sent, not a fault
      },
      "");
}

TEST(SystemError, CarriesTheSystemsTextForTheCode) {
  const char* saved = std::getenv("LC_ALL");
  const std::string savedValue = saved ? saved : "";
  setenv("LC_ALL", "C", 1);
  const SystemError known(2);
  const SystemError unknown(99999);
  const SystemError huge(0x100000002ul);
  if (saved)
    setenv("LC_ALL", savedValue.c_str(), 1);
  else
    unsetenv("LC_ALL");

  EXPECT_EQ(known.GetError(), 2u);
  EXPECT_STREQ(known.what(), "No such file or directory");
  EXPECT_STREQ(unknown.what(), "");
  EXPECT_EQ(unknown.GetError(), 99999u);
  EXPECT_STREQ(huge.what(), "");
  const SystemError copy = known;
  EXPECT_STREQ(copy.what(), "No such file or directory");
}

}  // namespace
