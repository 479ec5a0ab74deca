// The library's error model: exception classes, status texts, and the function, file and line
// every throw carries.

#include "checks.h"
#include "kernel.h"

#include <quarn/math/copy.h>
#include <quarn/math/exception.h>

#include <boost/exception/diagnostic_information.hpp>
#include <boost/exception/get_error_info.hpp>
#include <boost/exception_ptr.hpp>
#include <boost/throw_exception.hpp>

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace Math = Quarn::Math;

namespace {

// The status given to the constructor comes back unchanged from GetStatus and selects the what()
// text. A status with no text of its own, such as -12345, gets the one shared "Unknown error
// status" text.
TEST(IppException, CarriesStatusAndItsText) {
  const Math::Ipp::Exception e(Math::Kernel::kStsNullPtrErr);
  EXPECT_EQ(e.GetStatus(), Math::Kernel::kStsNullPtrErr);
  EXPECT_STREQ(e.what(), "Null pointer error: an array pointer is null");
  EXPECT_STREQ(Math::Ipp::Exception(Math::Kernel::kStsDivByZeroErr).what(),
               "Division by zero error: the divisor is zero");
  EXPECT_STREQ(Math::Ipp::Exception(-12345).what(), "Unknown error status");
}

// Builds an exception for each of the 16 statuses from -10 to 5 and collects their texts in a set.
// The set only reaches 16 if no two of these statuses share a text.
TEST(IppException, EveryStatusHasItsOwnText) {
  std::set<std::string> texts;
  for (int status = -10; status <= 5; ++status) texts.insert(Math::Ipp::Exception(status).what());
  EXPECT_EQ(texts.size(), 16u);
}

// BOOST_THROW_EXCEPTION attaches the function, file and line to the thrown object. The test checks
// that a copy, and then a move assignment over an exception built with kStsNoErr, carry along the
// status, the text and that attached information.
TEST(IppException, CopiesKeepStatusAndBoostInformation) {
  try {
    BOOST_THROW_EXCEPTION(Math::Ipp::Exception(Math::Kernel::kStsSizeErr));
  } catch (const Math::Ipp::Exception& thrown) {
    Math::Ipp::Exception copy(thrown);
    EXPECT_EQ(copy.GetStatus(), Math::Kernel::kStsSizeErr);
    // get_error_info returns null when the item was never attached, so each pointer is asserted
    // before it is used.
    ASSERT_NE(boost::get_error_info<boost::throw_line>(copy), nullptr);
    Math::Ipp::Exception assigned(Math::Kernel::kStsNoErr);
    assigned = std::move(copy);
    EXPECT_EQ(assigned.GetStatus(), Math::Kernel::kStsSizeErr);
    EXPECT_STREQ(assigned.what(), thrown.what());
    EXPECT_NE(boost::get_error_info<boost::throw_file>(assigned), nullptr);
  }
  // Both bases are pinned at compile time, so a handler for either std::exception or
  // boost::exception catches this class.
  static_assert(std::is_base_of_v<boost::exception, Math::Ipp::Exception>);
  static_assert(std::is_base_of_v<std::exception, Math::Ipp::Exception>);
}

// A default-constructed OctaveTypeError has one fixed text. It survives a copy and is also what a
// call through a std::exception reference returns.
TEST(OctaveTypeError, FixedText) {
  const Math::OctaveTypeError e;
  EXPECT_STREQ(e.what(), "Different octave type band");
  Math::OctaveTypeError copy(e);
  EXPECT_STREQ(copy.what(), "Different octave type band");
  const std::exception& base = copy;
  EXPECT_STREQ(base.what(), "Different octave type band");
  static_assert(std::is_base_of_v<boost::exception, Math::OctaveTypeError>);
}

// A library function's throw names that function's full signature, its source file and a line,
// can be caught as std::exception or boost::exception, and can be captured for rethrowing.
TEST(Throwing, InvalidArgumentCarriesFunctionFileAndLine) {
  double buffer[2] = {};
  try {
    // Copy gets a null source with a valid two-element destination; FAIL is reached only if Copy
    // returns instead of throwing.
    Math::Copy(static_cast<const double*>(nullptr), buffer, 2u);
    FAIL() << "no exception";
  } catch (const boost::exception& e) {
    const auto* function = boost::get_error_info<boost::throw_function>(e);
    const auto* file = boost::get_error_info<boost::throw_file>(e);
    const auto* line = boost::get_error_info<boost::throw_line>(e);
    ASSERT_NE(function, nullptr);
    ASSERT_NE(file, nullptr);
    ASSERT_NE(line, nullptr);
    // The signature is compared in full, so a change to Copy's namespace or parameter types
    // changes the expected string.
    EXPECT_EQ(std::string(*function),
              "void Quarn::Math::Copy(const double*, double*, unsigned int)");
    EXPECT_NE(std::string(*file).find("copy.cpp"), std::string::npos);
    EXPECT_GT(*line, 0);
    // The exception caught as boost::exception must also be a std::invalid_argument; dynamic_cast
    // between the two bases yields null if it is not.
    const auto* standard = dynamic_cast<const std::invalid_argument*>(&e);
    ASSERT_NE(standard, nullptr);
    EXPECT_STREQ(standard->what(), "The src or dst pointer is null");
  }
}

TEST(Throwing, ExceptionCanBeCapturedAndRethrown) {
  boost::exception_ptr captured;
  try {
    Math::Zero(static_cast<double*>(nullptr), 3u);
  } catch (...) {
    // current_exception keeps the exception alive after the handler ends, and EXPECT_THROW checks
    // that it still matches std::invalid_argument once rethrown.
    captured = boost::current_exception();
  }
  ASSERT_TRUE(captured);
  EXPECT_THROW(boost::rethrow_exception(captured), std::invalid_argument);
}

// The check macros used inside a function record that function; a negative status becomes
// Math::Ipp::Exception, a warning status is ignored.
void CheckedCall(int status) {
  // The macro records CheckedCall as the throwing function, which the test below finds through
  // throw_function.
  NUMERIX_CHECK_STATUS(status);
}

TEST(Throwing, NegativeStatusBecomesIppExceptionWarningsPass) {
  EXPECT_NO_THROW(CheckedCall(Math::Kernel::kStsNoErr));
  // kStsNoErr and kStsLnZeroArg both return normally; only the negative kStsDivByZeroErr below
  // throws.
  EXPECT_NO_THROW(CheckedCall(Math::Kernel::kStsLnZeroArg));
  try {
    CheckedCall(Math::Kernel::kStsDivByZeroErr);
    FAIL() << "no exception";
  } catch (const Math::Ipp::Exception& e) {
    EXPECT_EQ(e.GetStatus(), Math::Kernel::kStsDivByZeroErr);
    const auto* function = boost::get_error_info<boost::throw_function>(e);
    ASSERT_NE(function, nullptr);
    EXPECT_NE(std::string(*function).find("CheckedCall(int)"), std::string::npos);
    // diagnostic_information formats every attached item into one string, and the recorded throw
    // file must name this test file.
    EXPECT_NE(boost::diagnostic_information(e).find("error_model_test.cpp"), std::string::npos);
  }
}

}  // namespace
