#include "MainLayout.h"

#include <QStringList>
#include <cmath>
#include <limits>

namespace {

int saturatedRoundEven(double value) {
    if (std::isnan(value)) return 0;
    if (value >= double(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (value <= double(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    return int(std::nearbyint(value));  // the default rounding mode: halves to even
}

// A width or height never goes below 0, however small the window is.
int nonNegative(int value) { return value < 0 ? 0 : value; }

// The bottom row of a view frame: the scroll bar as wide as the picture, 300
// twips above the frame's bottom, and the axis labels 100 twips above it.
void anchorBottomRow(ControlRects& r, const char* scroll, const char* startLabel, const char* endLabel,
                     int frameHeight, int pictureWidth, int endLeft, double dpi) {
    QRect& bar = r[scroll];
    bar.moveTop(frameHeight - bar.height() - twipsToPixels(300, dpi));
    bar.setWidth(pictureWidth);
    QRect& start = r[startLabel];
    start.moveTop(frameHeight - start.height() - twipsToPixels(100, dpi));
    r[endLabel].moveTopLeft({endLeft, start.top()});
}

}  // namespace

const QStringList& mainLayoutControlNames() {
    static const QStringList names{
        "Frm_Digital",    "Frm_Wave",       "Frm_Common",     "Panel_Pos_X",   "Panel_Pos_Y",
        "Panel_Zoom(1)",  "Pict_Digital_p", "Panel_Ptn",      "Txt_Pattern",   "Btn_Pattern(0)",
        "Btn_Pattern(1)", "Btn_Pattern(2)", "Btn_Pattern(3)", "Label_D_Min",   "HScroll(0)",
        "Label_Start(1)", "Label_End(1)",   "Pict_Digital",   "Panel_Zoom(0)", "Pict_Wave_p",
        "VScroll",        "Label_W_Offs",   "Label_W_Min",    "Label_W_Max",   "HScroll(1)",
        "Label_Start(0)", "Label_End(0)",   "Pict_Wave",
    };
    return names;
}

int twipsToPixels(double twips, double dpi) { return saturatedRoundEven(twips * dpi / 1440.0); }

double pixelsToTwips(double pixels, double dpi) { return dpi > 0 ? pixels * 1440.0 / dpi : 0.0; }

int layoutMainWindow(ControlRects& r, const MainLayoutInput& in) {
    const int W = in.client.width();
    const int H = in.client.height();
    auto tw = [&](double twips) { return twipsToPixels(twips, in.dpi); };

    // The two view frames and the common frame stretch with the window.
    QRect& digital = r["Frm_Digital"];
    QRect& wave = r["Frm_Wave"];
    digital.setSize({nonNegative(W - 3), nonNegative(H - 1 - wave.top())});
    wave.setSize({nonNegative(W - 3), nonNegative(H - 1 - wave.top())});
    QRect& common = r["Frm_Common"];
    common.setWidth(nonNegative(W - 3));

    // The marker read-outs stay anchored to the right edge.
    for (const char* name : {"Panel_Pos_X", "Panel_Pos_Y"}) {
        QRect& panel = r[name];
        panel.moveLeft(W - panel.width() - 5);
    }

    // Inside the digital frame.
    const int dW = digital.width();
    const int dH = digital.height();
    QRect& zoom1 = r["Panel_Zoom(1)"];
    zoom1.moveLeft(dW - zoom1.width() - tw(60));
    QRect& dPict = r["Pict_Digital_p"];
    dPict.setSize({nonNegative(dW - dPict.left() - tw(100)), nonNegative(dH - dPict.top() - tw(600))});
    QRect& ptn = r["Panel_Ptn"];
    ptn.setWidth(nonNegative(dPict.width() - tw(10)));
    int buttons = 0;
    for (int i = 0; i < 4; ++i) buttons += r[QStringLiteral("Btn_Pattern(%1)").arg(i)].width();
    QRect& pattern = r["Txt_Pattern"];
    pattern.setWidth(nonNegative(ptn.width() - buttons));
    QRect& dMin = r["Label_D_Min"];
    dMin.moveTop(dPict.top() + dPict.height() - dMin.height());
    anchorBottomRow(r, "HScroll(0)", "Label_Start(1)", "Label_End(1)", dH, dPict.width(),
                    dW - r["Label_End(0)"].width() - tw(140), in.dpi);
    // A picture's 0, 0 is the inside corner of its container: in Qt child
    // positions count from the outer corner, so the border is stepped over.
    const int border = in.pictureFrameWidth;
    const int inner = 2 * border;
    r["Pict_Digital"] =
        QRect(border, border, nonNegative(dPict.width() - inner), nonNegative(dPict.height() - inner));

    // Inside the wave frame.
    const int wW = wave.width();
    const int wH = wave.height();
    QRect& zoom0 = r["Panel_Zoom(0)"];
    zoom0.moveLeft(wW - zoom0.width() - tw(100));
    QRect& wPict = r["Pict_Wave_p"];
    QRect& vs = r["VScroll"];
    wPict.setSize(
        {nonNegative(wW - wPict.left() - vs.width() - tw(150)), nonNegative(wH - wPict.top() - tw(600))});
    vs.moveTopLeft({wPict.left() + wPict.width() + tw(50), wPict.top()});
    vs.setHeight(wPict.height());
    QRect& offs = r["Label_W_Offs"];
    offs.moveTopLeft(
        {wPict.left() - offs.width() - tw(20), wPict.top() + wPict.height() / 2 - offs.height() / 2});
    QRect& wMin = r["Label_W_Min"];
    wMin.moveTopLeft({wPict.left() - wMin.width() - tw(20), wPict.top() + wPict.height() - wMin.height()});
    QRect& wMax = r["Label_W_Max"];
    wMax.moveTopLeft({wPict.left() - wMax.width() - tw(20), wPict.top()});
    anchorBottomRow(r, "HScroll(1)", "Label_Start(0)", "Label_End(0)", wH, wPict.width(),
                    wW - r["Label_End(0)"].width() - tw(140) - vs.width(), in.dpi);
    r["Pict_Wave"] =
        QRect(border, border, nonNegative(wPict.width() - inner), nonNegative(wPict.height() - inner));

    return W - 1;
}

QSize minimumOuterSize(QSize outer, double dpi) {
    const int minW = twipsToPixels(kMinOuterWidthTwips, dpi);
    const int minH = twipsToPixels(kMinOuterHeightTwips, dpi);
    return {outer.width() < minW ? minW : outer.width(), outer.height() < minH ? minH : outer.height()};
}
