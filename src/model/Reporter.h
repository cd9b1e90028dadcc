#pragma once

#include <string>

// Where the core sends messages the user must see. The application shows them in
// message boxes; tests record them.
class CReporter
{
public:
    virtual ~CReporter() = default;
    virtual void Notify(const std::string& text) = 0;
};

// For reads whose messages no user needs (undo states, sample pictures, fuzzing).
class CSilentReporter : public CReporter
{
public:
    void Notify(const std::string&) override {}
};
