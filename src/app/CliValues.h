#pragma once

#include "export/MovieTiming.h"

#include <string>

// Values of command-line options, parsed whole: trailing text, signs where none belong
// and values beyond their limits are refused.

bool ParseInt(const std::string& text, int& value);
// "WxH", each from 1 to the largest picture side.
bool ParseSize(const std::string& text, int& width, int& height);
// A factor above 0, such as 2 or 1.5.
bool ParseScale(const std::string& text, double& scale);
// Frames per second: a whole number ("30"), a fraction ("30000/1001") or a decimal of up
// to three places ("29.97"); its limits are the export's to check.
bool ParseFrameRate(const std::string& text, CFrameRate& rate);
