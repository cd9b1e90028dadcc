#pragma once

#include "model/TxFontDesc.h"

#include <QFont>

// The stored font description of a picked font.
CTxFontDesc FontDescFromQFont(const QFont& font);
