#pragma once

#include <QDialog>

class CLinkLabel;

// "About Talvex": name, version, notice and the maker's web address.
class CAboutDialog : public QDialog
{
public:
    static constexpr const char* kWebAddress = "https://talvex.example.com";

    explicit CAboutDialog(QWidget* parent = nullptr);

    CLinkLabel* LinkLabel() const { return m_pLink; }

private:
    CLinkLabel* m_pLink;
};
