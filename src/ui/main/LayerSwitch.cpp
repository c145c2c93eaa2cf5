/*
 * Builds the two-button layer switch and keeps it in step with the keyboard picture. create
 * narrows the skin's profile-button pictures to ButtonWidth, places both buttons side by side from
 * At on the window background, and sends each click to choose. choose is where the layer changes:
 * it stores m_layer, latches the chosen button, unlatches the other, and passes the layer with the
 * current profile to the picture. The buttons' visibility is set only in follow, which reads the
 * picture's state at the moment it is called.
 */
#include "ui/main/LayerSwitch.h"

#include "base/TextTable.h"
#include "config/AppOptions.h"
#include "controls/CreatePngButton.h"
#include "controls/MenuLibrary.h"
#include "controls/SkinImage.h"
#include "settings/SettingsStore.h"
#include "ui/keys/CKBColorDlg.h"
#include "ui/lighting/CLedDlg.h"

#include <QPainter>
#include <algorithm>

// Under the panel's two view boxes, where the lighting mode list sits in the lighting view.
const QPoint LayerSwitch::At = CLedDlg::PanelRect.topLeft() + QPoint(15, 50);

namespace {
// The skin's profile-button picture made width pixels wide: its left part and its right end, so
// that both rounded ends stay as drawn.
QImage narrowed(const QImage &image, int width)
{
    // Sizes here are logical: the result is width units wide, which is width times the ratio in
    // pixels.
    const QSize size = LogicalSize(image);
    // A missing image, or one no wider than asked, is returned unchanged; only a wider one is cut.
    if (image.isNull() || size.width() <= width)
        return image;
    // Keeps up to 8 units of the right end, but no more than half the width. For width 103, end is
    // 8: the source's left part fills 0 to 95, and its last 8 units fill 95 to 103.
    const int end = std::min(8, width / 2);
    const qreal ratio = image.devicePixelRatio();
    QImage result(QSize(width, size.height()) * ratio, QImage::Format_ARGB32_Premultiplied);
    result.setDevicePixelRatio(ratio);
    result.fill(Qt::transparent);
    QPainter painter(&result);
    // Source mode copies the picture's alpha as it is, instead of blending it over the transparent
    // fill.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    const QRectF left(0, 0, width - end, size.height());
    painter.drawImage(left, image, PixelRect(image, left));
    painter.drawImage(QRectF(width - end, 0, end, size.height()), image,
                      PixelRect(image, QRectF(size.width() - end, 0, end, size.height())));
    return result;
}
}  // namespace

void LayerSwitch::create(QWidget *window, const QImage &background, const QFont &font, CKBColorDlg *picture)
{
    m_picture = picture;
    const QImage normal = narrowed(LoadSkinImage(QStringLiteral("button_nr.png")), ButtonWidth);
    const QImage down = narrowed(LoadSkinImage(QStringLiteral("button_dn.png")), ButtonWidth);
    for (const KeyLayer layer : {KeyLayer::Normal, KeyLayer::Fn}) {
        CPngBtn &button = m_buttons[size_t(layer)];
        // The Fn button sits one button and one gap to the right, at an x offset of 103 + 6 = 109.
        const QPoint at = At + QPoint(layer == KeyLayer::Fn ? ButtonWidth + ButtonGap : 0, 0);
        PngButtonSetup setup;
        setup.parentBackground = &background;
        setup.backgroundPoint = at;
        setup.tooltip = Options().BtnTips != 0;
        setup.text = Text(layer == KeyLayer::Fn ? Tx::layer_fn : Tx::layer_normal);
        // A button whose images failed stays uncreated and unconnected; follow keeps it hidden
        // through IsCreated.
        if (!CreatePngButtonFromImages(button, window, normal, normal, down, nullptr, setup))
            continue;
        button.move(at);
        button.SetFont(font);
        connect(&button, &QAbstractButton::clicked, this, [this, layer] {
            CloseSkinnedMenu();
            choose(layer);
        });
    }
    // Applies the stored layer (Normal at first), so one button starts latched and the picture
    // matches it.
    choose(m_layer);
    follow();
}

void LayerSwitch::follow()
{
    // The buttons show only while a picture is set, is not hidden, and is in the function view.
    const bool shown = m_picture && !m_picture->isHidden() && m_picture->ViewState() == CKBColorDlg::ViewFunctions;
    for (CPngBtn &button : m_buttons)
        button.setVisible(shown && button.IsCreated());
}

void LayerSwitch::choose(KeyLayer layer)
{
    m_layer = layer;
    for (const KeyLayer each : {KeyLayer::Normal, KeyLayer::Fn})
        m_buttons[size_t(each)].SetLatched(each == layer);
    if (m_picture)
        m_picture->SetLayer(layer, SettingsStore::instance().currentProfile());
}
