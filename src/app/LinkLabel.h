#pragma once

#include <QWidget>

#include <functional>

// A web address drawn as a link: blue, underlined; the pointing hand over it; a click
// hands it to the desktop to open.
class CLinkLabel : public QWidget
{
public:
    explicit CLinkLabel(QWidget* parent = nullptr);

    void SetUrl(const QString& url);
    const QString& Url() const { return m_strUrl; }

    // How the address is opened; tests replace it.
    std::function<void(const QString&)> m_openUrl;

    static QFont LinkFont();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QString m_strUrl;
};
