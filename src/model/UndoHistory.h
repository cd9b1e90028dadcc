#pragma once

#include "model/RasterImage.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

// One state of the document: its bytes, and the picture holders and object numbers of
// each object, which files leave out.
struct CUndoState
{
    std::vector<std::uint8_t> bytes;
    std::vector<CSeedPictures> pictures;
    std::vector<std::uint32_t> numbers;

    bool operator==(const CUndoState&) const = default;
};

// The steps that can be undone and redone, each the document's state before and after
// one edit. The history is bounded by memory and by count, dropping the oldest first.
// It also knows whether the current state is the one last saved.
class CUndoHistory
{
public:
    static constexpr std::size_t kMaxBytes = 256u * 1024 * 1024;
    static constexpr std::size_t kMaxSteps = 100;

    // A new step after the current one; the steps that could be redone are dropped. An
    // edit that changed nothing is no step (false). A step with the merge key of the last
    // one (a run of wheel notches or a scrub on one value) extends it instead, unless
    // the last one is the saved state; a merged step that ends where it began is dropped.
    bool Push(std::string name, CUndoState before, CUndoState after, const std::string& mergeKey = {});
    void Clear();

    bool CanUndo() const { return m_nCurrent > 0; }
    bool CanRedo() const { return m_nCurrent < m_steps.size(); }
    const std::string& UndoName() const;
    const std::string& RedoName() const;
    // The state to restore: before the step undone, after the step redone.
    const CUndoState& Undo();
    const CUndoState& Redo();

    // The current state has just been saved.
    // (Pictures are shared between states and do not count towards ByteCount.)
    void MarkSaved();
    bool IsAtSavedState() const;

    std::size_t StepCount() const { return m_steps.size(); }
    std::size_t ByteCount() const { return m_nBytes; }

private:
    struct CStep
    {
        std::string name;
        CUndoState before, after;
        std::string mergeKey;
    };

    void DropOldest();

    std::deque<CStep> m_steps;
    std::size_t m_nCurrent = 0; // steps done; the next undo takes back step m_nCurrent - 1
    std::size_t m_nBytes = 0;
    // Where the saved state lies in step positions; none once it has been dropped or
    // overwritten.
    std::ptrdiff_t m_nSaved = 0;
    static constexpr std::ptrdiff_t kNoSavedState = -1;
};
