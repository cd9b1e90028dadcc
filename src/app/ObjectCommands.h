#pragma once

#include <QObject>
#include <QString>

#include <memory>

class CDocumentHistory;
class CSelection;
class CTalvexDoc;
class CTxObject;
class CUserPrompts;
class QMimeData;

// The Edit menu's commands on whole objects: the clipboard, Duplicate, Delete and the
// stacking order. Each is one step of the history, on the selected object. The clipboard
// holds the object as a one-object document under a type of our own, with a line of text
// for other programs, so objects travel between windows and documents; a paste or a
// duplicate goes directly in front of the object it came from (in front of the picked
// one, or of all, when that is in another document) and is picked.
class CObjectCommands : public QObject
{
    Q_OBJECT

public:
    static const QString kMimeType;

    CObjectCommands(CTalvexDoc& doc, CSelection& selection, CDocumentHistory& history, CUserPrompts& prompts,
                    QObject* parent = nullptr);

    void OnCut();
    void OnCopy();
    // In the document it was copied from, the n-th paste since the copy lies n offsets
    // down and right of the original (in place: none); in another it keeps its place. The
    // first paste after a cut gives the object back as it was: its name, place and row.
    void OnPaste(bool bInPlace = false);
    // A copy of the picked object, the offset down and right of it.
    void OnDuplicate();
    // How far a duplicate and a paste lie from their original, each way (0: in place).
    void SetOffset(double offset) { m_dOffset = offset; }
    // Asks first, as the Delete object tool does.
    void OnDelete();
    void OnBringForward();
    void OnSendBackward();

    bool CanPaste() const;
    // A new or opened document: pastes into it keep their place.
    void OnDocumentReplaced();

    static constexpr double kDefaultOffset = 20;

signals:
    // What the commands can do changed: the clipboard's content.
    void ClipboardChanged();

private:
    // The clipboard's content for object `index`; a cut's names the cut.
    QMimeData* ObjectMimeData(int index, const QString& cut = {});
    // Puts `object` at `at`, named after its source and moved by `offset`, and picks it.
    void Place(std::unique_ptr<CTxObject> object, int at, double offset);
    void MoveSelected(int by);

    CTalvexDoc& m_doc;
    CSelection& m_selection;
    CDocumentHistory& m_history;
    CUserPrompts& m_prompts;
    QString m_strDocumentId; // which document a copy came from
    int m_nPastes = 0;       // pastes since the last copy from this document
    QString m_strCut;        // the last cut from this document, until it is pasted back
    double m_dOffset = kDefaultOffset;
};
