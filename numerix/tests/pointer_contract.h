#pragma once
// The common contract of a pointer form, run over any overload: length 0 accepts null pointers,
// each pointer alone null (length 3) throws the overload's text, valid pointers do not throw.

#include "test_support.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <tuple>
#include <utility>

namespace NumerixTest {

// call(pointers..., len) runs the overload (with its constants bound); valid... point to arrays of
// at least 3 elements holding values the overload accepts.
template <class Call, class... P>
void CheckPointerContract(const char* nullText, Call call, P... valid) {
  EXPECT_NO_THROW(call(static_cast<P>(nullptr)..., 0u));
  const std::tuple<P...> pointers(valid...);
  [&]<std::size_t... I>(std::index_sequence<I...>) {
    (
        [&] {
          SCOPED_TRACE(testing::Message() << "pointer " << I << " null");
          auto withNull = pointers;
          std::get<I>(withNull) = nullptr;
          ExpectInvalidArgument([&] { std::apply([&](auto... p) { call(p..., 3u); }, withNull); },
                                nullText);
        }(),
        ...);
  }
  (std::index_sequence_for<P...>{});
  EXPECT_NO_THROW(call(valid..., 3u));
}

}  // namespace NumerixTest
