#pragma once

#include <QDialog>

class CTalvexView;
class QLabel;
class QListWidget;

// "New from Sample": the sample scenes with a picture of each, drawn by the stage's own
// renderer from the scene itself, and a line saying what it shows.
class CSampleDialog : public QDialog
{
public:
    CSampleDialog(CTalvexView& view, QWidget* parent = nullptr);

    // The chosen sample's index in SampleScenes(), or -1.
    int Chosen() const;
    QListWidget* List() const { return m_pList; }

private:
    QListWidget* m_pList;
    QLabel* m_pDescription;
};
