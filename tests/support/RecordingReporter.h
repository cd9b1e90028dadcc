#pragma once

#include "model/Reporter.h"

#include <string>
#include <vector>

// Keeps every message instead of showing it.
class CRecordingReporter : public CReporter
{
public:
    void Notify(const std::string& text) override { m_messages.push_back(text); }
    std::vector<std::string> m_messages;
};
