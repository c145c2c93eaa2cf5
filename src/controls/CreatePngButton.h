#pragma once
// The factories that make a skinned button: load its three images (normal, hover, down), size
// it to the normal image, colour its text from the options, place it and cut its background out
// of the parent's picture. When one of the images is missing no button is created; callers go
// on without it. The result tells whether the button was created.
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>

class CPngBtn;
class QWidget;

struct PngButtonSetup {
    const QImage *parentBackground = nullptr;  // picture the button sits on, or none
    QPoint backgroundPoint;                    // where in that picture the button sits
    bool factoryStyle = false;
    bool tooltip = false;                      // callers pass the BtnTips option
    QString text;
};

// Images from three skin file names.
bool CreatePngButton(CPngBtn &button, QWidget *parent, const QString &normal, const QString &hover,
                     const QString &down, const PngButtonSetup &setup, int x, int y);
// Images from three full file paths; always factory style.
bool CreatePngButtonFromPaths(CPngBtn &button, QWidget *parent, const QString &normalPath,
                              const QString &hoverPath, const QString &downPath,
                              PngButtonSetup setup, int x, int y);
// Images already loaded. With a rectangle the button takes it in the parent and its images are
// cut from that rectangle of the sources (one whole-window picture serves many buttons);
// without one it takes the normal image's size at (0,0). Always factory style.
bool CreatePngButtonFromImages(CPngBtn &button, QWidget *parent, const QImage &normal,
                               const QImage &hover, const QImage &down, const QRect *rect,
                               PngButtonSetup setup);

// The close cross of a skinned dialog: exit_nr.png and exit_ov.png at y top, 20 pixels from the
// right edge of the dialog, cut from its background.
bool CreateCloseButton(CPngBtn &button, QWidget *dialog, const QImage &background, int top);
