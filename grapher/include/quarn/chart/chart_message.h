#pragma once
// The chart's own record of one input message (mouse, key, wheel, touch, capture and focus
// changes), the key codes and button states it carries, and the hit flags of a point. Qt events are
// translated into it once, so tools and cursors are driven and tested without Qt events.
#include <bitset>
#include <cstdint>
#include <vector>

#include "quarn/chart/geometry.h"

namespace Quarn::Chart {

// What a point of the chart lies on (ChartCtrl::HitTest); the plot flag comes with at most one
// object flag. Bits 0, 8 and 10 are never set.
using HitFlags = std::bitset<13>;

inline constexpr unsigned long kHitPlot = 0x2;
inline constexpr unsigned long kHitHeader = 0x4;
inline constexpr unsigned long kHitSubHeader = 0x8;
inline constexpr unsigned long kHitFooter = 0x10;
inline constexpr unsigned long kHitSubFooter = 0x20;
inline constexpr unsigned long kHitLegend = 0x40;
inline constexpr unsigned long kHitAxis = 0x80;
inline constexpr unsigned long kHitCursor = 0x200;
inline constexpr unsigned long kHitAnnotation = 0x800;
inline constexpr unsigned long kHitDiagram = 0x1000;

inline bool HasHit(const HitFlags& flags, unsigned long flag) {
  return (flags.to_ulong() & flag) != 0;
}

// Virtual key codes the chart's objects react to (the values keyboard layouts report for them, so
// a saved key binding keeps its meaning).
inline constexpr unsigned kVkBack = 0x08;
inline constexpr unsigned kVkTab = 0x09;
inline constexpr unsigned kVkReturn = 0x0D;
inline constexpr unsigned kVkShift = 0x10;
inline constexpr unsigned kVkControl = 0x11;
inline constexpr unsigned kVkMenu = 0x12;
inline constexpr unsigned kVkEscape = 0x1B;
inline constexpr unsigned kVkSpace = 0x20;
inline constexpr unsigned kVkPrior = 0x21;
inline constexpr unsigned kVkNext = 0x22;
inline constexpr unsigned kVkEnd = 0x23;
inline constexpr unsigned kVkHome = 0x24;
inline constexpr unsigned kVkLeft = 0x25;
inline constexpr unsigned kVkUp = 0x26;
inline constexpr unsigned kVkRight = 0x27;
inline constexpr unsigned kVkDown = 0x28;
inline constexpr unsigned kVkInsert = 0x2D;
inline constexpr unsigned kVkDelete = 0x2E;
inline constexpr unsigned kVkF1 = 0x70;  // F1..F24 follow in order
inline constexpr unsigned kVkAdd = 0x6B;
inline constexpr unsigned kVkSubtract = 0x6D;

// Buttons and modifiers held while a mouse or wheel message happened (ChartMessage::keys).
inline constexpr unsigned kMkLButton = 0x1;
inline constexpr unsigned kMkRButton = 0x2;
inline constexpr unsigned kMkShift = 0x4;
inline constexpr unsigned kMkControl = 0x8;
inline constexpr unsigned kMkMButton = 0x10;

// Key flag: the key was already down (auto-repeat).
inline constexpr unsigned kKeyFlagRepeat = 0x4000;

// One wheel notch.
inline constexpr int kWheelDelta = 120;

struct ChartMessage {
  enum class Type {
    MouseMove,
    LButtonDown,
    LButtonUp,
    LButtonDblClk,
    RButtonDown,
    RButtonUp,
    RButtonDblClk,
    MButtonDown,
    MButtonUp,
    KeyDown,
    KeyUp,
    MouseWheel,
    Touch,
    CaptureLost,  // the mouse grab went to another window
    FocusLost,    // the chart or its window lost the keyboard focus
  };

  // One finger of a touch message: position in hundredths of a pixel, screen coordinates.
  struct TouchInput {
    long x = 0;
    long y = 0;
    unsigned id = 0;
  };

  Type type = Type::MouseMove;
  CPoint point;             // client coordinates of the chart (mouse and wheel)
  CPoint screenPoint;       // screen coordinates (mouse and wheel)
  unsigned keys = 0;        // kMk* flags held
  unsigned key = 0;         // kVk* code of a key message
  unsigned repeat = 1;      // repeat count of a key message
  unsigned flags = 0;       // kKeyFlag* of a key message
  int wheelDelta = 0;       // multiples of kWheelDelta, positive away from the user
  bool penOrTouch = false;  // synthesised from pen or touch input
  std::vector<TouchInput> touches;
};

// Convenience constructors for the messages tests and tools make most.
inline ChartMessage MouseMessage(ChartMessage::Type type, CPoint point, unsigned keys = 0) {
  ChartMessage m;
  m.type = type;
  m.point = point;
  m.screenPoint = point;
  m.keys = keys;
  return m;
}

inline ChartMessage KeyMessage(ChartMessage::Type type, unsigned key, unsigned repeat = 1,
                               unsigned flags = 0) {
  ChartMessage m;
  m.type = type;
  m.key = key;
  m.repeat = repeat;
  m.flags = flags;
  return m;
}

}  // namespace Quarn::Chart
