/*
 * Clears an object's foreign reserved text only after the user says yes; an object without foreign
 * text passes without a question.
 */
#include "toolkit/ForeignTextPrompt.h"

#include "model/TxObject.h"
#include "toolkit/UserPrompts.h"

bool MayReplaceForeignText(CTxObject& object, CUserPrompts& prompts)
{
    if (!object.GetExtensions().IsForeign())
        return true;
    if (!prompts.AskYesNo(kForeignTextQuestion))
        return false;
    object.m_strReserved.clear();
    return true;
}
