#pragma once

#include <QMimeData>
#include <QObject>

#include <memory>

// The desktop's clipboard, or one of the process's own: tests that run side by side
// under one display would otherwise take each other's content.
class CClipboard : public QObject
{
    Q_OBJECT

public:
    static CClipboard& Instance();
    // From now on this process keeps what it copies to itself.
    static void KeepInProcess();

    const QMimeData* MimeData() const;
    // Takes the data.
    void SetMimeData(QMimeData* data);
    void Clear();

signals:
    void Changed();

private:
    CClipboard();

    bool m_bInProcess = false;
    std::unique_ptr<QMimeData> m_pData; // the process's own content
};
