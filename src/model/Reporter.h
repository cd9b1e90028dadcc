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
