/*
 * Reads and writes the fixed 32-byte face name as a std::string, always leaving a terminating
 * zero.
 */
#include "model/TxFontDesc.h"

#include <algorithm>
#include <cstring>

std::string CTxFontDesc::GetFaceName() const
{
    return std::string(lfFaceName.data(), strnlen(lfFaceName.data(), lfFaceName.size()));
}

void CTxFontDesc::SetFaceName(const std::string& name)
{
    lfFaceName.fill('\0');
    std::copy_n(name.begin(), std::min(name.size(), lfFaceName.size() - 1), lfFaceName.begin());
}
