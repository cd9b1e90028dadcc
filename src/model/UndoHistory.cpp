/*
 * Holds the undo steps in a deque, with m_nCurrent dividing the done steps from the redoable ones;
 * m_nBytes sums the byte size of every kept state. Push cuts the redo tail, merges keyed runs and
 * trims the oldest steps past either limit. m_nSaved moves with every drop, so IsAtSavedState
 * keeps matching the saved point.
 */
#include "model/UndoHistory.h"

namespace {

const std::string kNoName;

} // namespace

bool CUndoHistory::Push(std::string name, CUndoState before, CUndoState after, const std::string& mergeKey)
{
    if (before == after)
        return false;
    // Merging happens only onto a last step that is current and is not the saved point, so a saved
    // state is never rewritten into another.
    if (!mergeKey.empty() && CanUndo() && !CanRedo() && !IsAtSavedState() && m_steps.back().mergeKey == mergeKey) {
        CStep& last = m_steps.back();
        m_nBytes = m_nBytes - last.after.bytes.size() + after.bytes.size();
        last.after = std::move(after);
        // A run that came back to where it began (one notch up, one down) is no step.
        if (last.after == last.before) {
            m_nBytes -= last.before.bytes.size() + last.after.bytes.size();
            m_steps.pop_back();
            --m_nCurrent;
        }
        return true;
    }
    while (CanRedo()) {
        m_nBytes -= m_steps.back().before.bytes.size() + m_steps.back().after.bytes.size();
        m_steps.pop_back();
    }
    // A saved state among the dropped redo steps can no longer be reached.
    if (m_nSaved > static_cast<std::ptrdiff_t>(m_nCurrent))
        m_nSaved = kNoSavedState;
    m_nBytes += before.bytes.size() + after.bytes.size();
    m_steps.push_back({std::move(name), std::move(before), std::move(after), mergeKey});
    ++m_nCurrent;
    // At least one step stays, even if it alone passes kMaxBytes; m_nCurrent equals the step count
    // here, so the loop never takes it below one.
    while (m_steps.size() > 1 && (m_steps.size() > kMaxSteps || m_nBytes > kMaxBytes))
        DropOldest();
    return true;
}

void CUndoHistory::DropOldest()
{
    m_nBytes -= m_steps.front().before.bytes.size() + m_steps.front().after.bytes.size();
    m_steps.pop_front();
    --m_nCurrent;
    // Positions shift down with the dropped step; a saved point at 0 lay before it and is gone.
    if (m_nSaved != kNoSavedState)
        m_nSaved = m_nSaved > 0 ? m_nSaved - 1 : kNoSavedState;
}

void CUndoHistory::Clear()
{
    m_steps.clear();
    m_nCurrent = 0;
    m_nBytes = 0;
    // An empty history counts as saved.
    m_nSaved = 0;
}

const std::string& CUndoHistory::UndoName() const
{
    return CanUndo() ? m_steps[m_nCurrent - 1].name : kNoName;
}

const std::string& CUndoHistory::RedoName() const
{
    return CanRedo() ? m_steps[m_nCurrent].name : kNoName;
}

// Expects CanUndo() to hold; the reference lives in the step until that step is dropped.
const CUndoState& CUndoHistory::Undo()
{
    --m_nCurrent;
    return m_steps[m_nCurrent].before;
}

const CUndoState& CUndoHistory::Redo()
{
    ++m_nCurrent;
    return m_steps[m_nCurrent - 1].after;
}

void CUndoHistory::MarkSaved()
{
    m_nSaved = static_cast<std::ptrdiff_t>(m_nCurrent);
}

bool CUndoHistory::IsAtSavedState() const
{
    return m_nSaved == static_cast<std::ptrdiff_t>(m_nCurrent);
}
