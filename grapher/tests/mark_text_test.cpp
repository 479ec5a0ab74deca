// The mark-text signal of the cursors: slot order, disconnection, empty answers, slots that throw
// while the chart paints, and slots that hold their objects (the cursor itself among them) weakly.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "chart_probes.h"

using namespace Quarn::Chart;
using probes::ProbeCursor;

namespace {

using Text = std::wstring;
using SeriesPtr = boost::shared_ptr<Series>;

// Cursors are held by boost::shared_ptr so tests can take weak pointers to them, track them from
// slots and add them to the chart.
class MarkTextTest : public testing::Test {
 protected:
  boost::shared_ptr<ProbeCursor> Make() {
    return boost::shared_ptr<ProbeCursor>(new ProbeCursor(chart));
  }
  ChartCtrl chart;
};

// Before any slot the text is empty; "a" then "b" follow connection order. The count is 2 + 1 + 0
// = 3 across the three calls with slots.
TEST_F(MarkTextTest, SlotsRunInConnectionOrderUntilDisconnected) {
  auto c = Make();
  int calls = 0;
  EXPECT_EQ(c->GetMarkTextFromHandler({}), L"");
  auto first = c->RegisterMarkTextEvent([&](const Cursor& who, const SeriesPtr&, Text& t) {
    ++calls;
    EXPECT_EQ(&who, c.get());
    t += L"a";
  });
  auto second = c->RegisterMarkTextEvent([&](const Cursor&, const SeriesPtr&, Text& t) {
    ++calls;
    t += L"b";
  });
  EXPECT_EQ(c->GetMarkTextFromHandler({}), L"ab");
  first.disconnect();
  EXPECT_EQ(c->GetMarkTextFromHandler({}), L"b");
  second.disconnect();
  EXPECT_EQ(c->GetMarkTextFromHandler({}), L"");
  EXPECT_EQ(calls, 3);
}

// The slot runs but adds nothing, so the answer stays empty.
TEST_F(MarkTextTest, SlotThatLeavesTheTextEmptyGivesAnEmptyText) {
  auto c = Make();
  bool called = false;
  c->RegisterMarkTextEvent([&](const Cursor&, const SeriesPtr&, Text&) { called = true; });
  EXPECT_EQ(c->GetMarkTextFromHandler({}), L"");
  EXPECT_TRUE(called);
}

// Only "ac" survives: the "half" appended before the throw is dropped, and a thrown int is
// absorbed as well as a std::exception.
TEST_F(MarkTextTest, ThrowingSlotCostsOnlyItsOwnPart) {
  auto c = Make();
  c->RegisterMarkTextEvent([](const Cursor&, const SeriesPtr&, Text& t) { t += L"a"; });
  c->RegisterMarkTextEvent([](const Cursor&, const SeriesPtr&, Text& t) {
    t += L"half";
    throw std::runtime_error("handler failed");
  });
  c->RegisterMarkTextEvent([](const Cursor&, const SeriesPtr&, Text& t) { t += L"c"; });
  c->RegisterMarkTextEvent([](const Cursor&, const SeriesPtr&, Text&) { throw 42; });
  std::wstring text;
  EXPECT_NO_THROW(text = c->GetMarkTextFromHandler({}));
  EXPECT_EQ(text, L"ac");
}

// Three ways to track: a boost owner, a std owner, and slot.track on a plain slot; owner slots
// receive the owner by reference. The text shrinks from "ownerstd!" to "std!" to "" as the tracked
// objects are released.
TEST_F(MarkTextTest, TrackedObjectsDeathEndsTheConnection) {
  auto c = Make();
  struct Owner {
    std::wstring text = L"owner";
  };
  auto boostOwner = boost::make_shared<Owner>();
  auto stdOwner = std::make_shared<Owner>();
  stdOwner->text = L"std";
  auto viaBoost = c->RegisterMarkTextEvent(
      boostOwner, [](Owner& o, const Cursor&, const SeriesPtr&, Text& t) { t += o.text; });
  auto viaStd = c->RegisterMarkTextEvent(
      stdOwner, [](Owner& o, const Cursor&, const SeriesPtr&, Text& t) { t += o.text; });
  // A plain slot that tracks with the signals2 calls directly.
  auto tracked = boost::make_shared<int>(7);
  Cursor::MarkTextSignal::slot_type slot(
      [](const Cursor&, const SeriesPtr&, Text& t) { t += L"!"; });
  auto viaSlot = c->RegisterMarkTextEvent(slot.track(tracked));
  EXPECT_EQ(c->GetMarkTextFromHandler({}), L"ownerstd!");

  boostOwner.reset();
  EXPECT_FALSE(viaBoost.connected());
  EXPECT_EQ(c->GetMarkTextFromHandler({}), L"std!");
  stdOwner.reset();
  tracked.reset();
  EXPECT_EQ(c->GetMarkTextFromHandler({}), L"");
  EXPECT_FALSE(viaStd.connected());
  EXPECT_FALSE(viaSlot.connected());
}

// The slot tracks the cursor it belongs to; once the chart drops it and c is reset the cursor is
// gone, so the slot held it only weakly, and its connection reports disconnected.
TEST_F(MarkTextTest, HandlerOnItsOwnCursorDoesNotKeepItAlive) {
  auto c = Make();
  boost::weak_ptr<ProbeCursor> watch = c;
  auto connection =
      c->RegisterMarkTextEvent(c, [](ProbeCursor& self, const Cursor& who, const SeriesPtr&,
                                     Text& t) { t = (&self == &who) ? L"self" : L"other"; });
  chart.AddCursor(c);
  EXPECT_EQ(c->GetMarkTextFromHandler({}), L"self");
  chart.ClearCursor();
  c.reset();
  EXPECT_TRUE(watch.expired());
  EXPECT_FALSE(connection.connected());
}

// After c.reset the chart holds the last reference; the slot clears the chart's cursors mid-call
// yet still sees the cursor alive, and only after the call does the weak pointer expire.
TEST_F(MarkTextTest, SlotThatRemovesItsCursorFromTheChartDoesNotPullItAway) {
  auto c = Make();
  chart.AddCursor(c);
  boost::weak_ptr<ProbeCursor> watch = c;
  ProbeCursor* raw = c.get();
  raw->RegisterMarkTextEvent([&](const Cursor&, const SeriesPtr&, Text& t) {
    chart.ClearCursor();
    t = watch.expired() ? L"gone" : L"here";
  });
  c.reset();
  EXPECT_EQ(raw->GetMarkTextFromHandler({}), L"here");
  EXPECT_TRUE(watch.expired());
}

}  // namespace
