/*
 * Checks an edit runs on an object before changing it: one asks before another program's reserved
 * text is overwritten, the other turns locked objects away.
 */
#include "toolkit/ObjectEditGuard.h"

#include "model/ObjectArrangement.h"
#include "model/TxObject.h"
#include "toolkit/UserPrompts.h"

bool MayReplaceForeignText(CTxObject& object, CUserPrompts& prompts)
{
    if (!object.Extensions()->IsForeign())
        return true;
    // A No leaves the reserved text untouched.
    if (!prompts.AskYesNo(kForeignTextQuestion))
        return false;
    object.m_strReserved.clear();
    return true;
}

bool RefusesLockedObject(const CTxObject& object, CUserPrompts& prompts)
{
    if (!IsObjectLocked(object))
        return false;
    prompts.Tell(kLockedObjectWord);
    return true;
}
