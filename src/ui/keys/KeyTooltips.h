#pragma once
// Tooltips over the keyboard picture: the key under the mouse with its function in each layer in
// the function view, or its painted colour in the lighting view; in both, why its stored record
// is odd when it is. Watches the picture's tooltip events from outside, so the picture itself
// knows nothing of profiles.
#include <QObject>

class CKBColorDlg;

class KeyTooltips : public QObject {
public:
    // Installs itself on picture, which owns it.
    explicit KeyTooltips(CKBColorDlg &picture);

    // The tooltip the picture shows at point (its own coordinates); empty off the keys.
    QString textAt(QPoint point) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    CKBColorDlg &m_picture;
};
