// One trend point from a set of overall texts: the four charts' values read back from the texts
// and the sample time as an OLE automation date.
#pragma once

#include <kmx/systemtime.h>

#include <array>
#include <string>

#include "core/overall_values.h"
#include "core/trend_csv.h"

namespace kmx::app {

// The text chart `selection` shows from a read: the temperature for channel 0, else the value
// text of the channel's group and axis (empty when the read has no such value).
std::wstring TrendValueText(const OverallTexts& texts, const TrendSelection& selection,
                            int unitSystem);

// A text read as a decimal number, leading blanks skipped; 0 when it holds no number.
double TrendValueOfText(const std::wstring& text);

// Days since 1899-12-30 of the stamp, its milliseconds included.
double OleDateOfStamp(const SYSTEMTIME& stamp);

}  // namespace kmx::app
