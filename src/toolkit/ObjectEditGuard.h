#pragma once

class CTxObject;
class CUserPrompts;

inline constexpr const char* kLockedObjectWord = "The object is locked: unlock it in Objects to edit it.";
inline constexpr const char* kForeignTextQuestion =
    "This object holds data of another program in its reserved text, where Talvex keeps names and "
    "other properties. Replace that data with this change?";

// Before an edit the user makes to an object's properties kept in its reserved text, inside
// the edit's step: a text of another program gives way only when the user agrees (then it
// is emptied, undone with the step). False: leave the object as it is.
bool MayReplaceForeignText(CTxObject& object, CUserPrompts& prompts);

// A locked object takes no edit but unlock, hide/show and moves in the stacking order:
// true, and a word in the status bar, when `object` is locked.
bool RefusesLockedObject(const CTxObject& object, CUserPrompts& prompts);
