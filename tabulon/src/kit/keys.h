// Translation between Qt key events and the virtual keys and characters the cells speak.
#pragma once

#include <QKeyEvent>

#include "tabulon/grid_types.h"

namespace Quarn::Grid::detail {

// The virtual key of a key press (0 when it has none of ours).
UINT VirtualKey(const QKeyEvent* e);
// The character a key press types, as a character message carries it (0 when none).
UINT CharCode(const QKeyEvent* e);
// A key press event that carries the virtual key vk (and its character, if it types one).
QKeyEvent* MakeKeyPress(UINT vk, Qt::KeyboardModifiers mods = Qt::NoModifier);
// A key press event that types the character ch.
QKeyEvent* MakeCharPress(UINT ch);

}  // namespace Quarn::Grid::detail
