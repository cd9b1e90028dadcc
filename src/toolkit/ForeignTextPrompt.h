#pragma once

class CTxObject;
class CUserPrompts;

inline constexpr const char* kForeignTextQuestion =
    "This object holds data of another program in its reserved text, where Talvex keeps names and "
    "other properties. Replace that data with this change?";

// Before an edit the user makes to an object's properties kept in its reserved text, inside
// the edit's step: a text of another program gives way only when the user agrees (then it
// is emptied, undone with the step). False: leave the object as it is.
bool MayReplaceForeignText(CTxObject& object, CUserPrompts& prompts);
