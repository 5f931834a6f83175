#include "platform/wayland/popup_layout.h"

#include <pango/pangocairo.h>

namespace platform::wayland {

namespace {

// The X11 popup's measures and colours, so that both desktops show the same popup.
constexpr int kSeparatorHeight = 7;
constexpr int kHeadingRule = 3;   // below a heading: a line and a little room
constexpr int kPaddingX = 12;
constexpr int kBorder = 1;
constexpr const char* kFont = "DejaVu Sans, Sans 14px";

struct Rgb {
  double r, g, b;
};
constexpr Rgb kBackground = {192 / 255.0, 192 / 255.0, 192 / 255.0};
constexpr Rgb kFrame = {85 / 255.0, 85 / 255.0, 85 / 255.0};
constexpr Rgb kRule = {149 / 255.0, 149 / 255.0, 149 / 255.0};
constexpr Rgb kText = {0, 0, 0};
constexpr Rgb kGrey = {128 / 255.0, 128 / 255.0, 128 / 255.0};
constexpr Rgb kLit = {0, 0, 128 / 255.0};
constexpr Rgb kLitText = {1, 1, 1};

void setColour(cairo_t* cr, const Rgb& c) { cairo_set_source_rgb(cr, c.r, c.g, c.b); }

// A layout of one item's text in the popup's font, bold for a heading.
PangoLayout* textLayout(cairo_t* cr, const PopupItem& item) {
  PangoLayout* layout = pango_cairo_create_layout(cr);
  PangoFontDescription* font = pango_font_description_from_string(kFont);
  if (item.heading) pango_font_description_set_weight(font, PANGO_WEIGHT_BOLD);
  pango_layout_set_font_description(layout, font);
  pango_font_description_free(font);
  pango_layout_set_text(layout, item.text.c_str(), -1);
  return layout;
}

// Measuring needs a cairo context but draws nothing: a tiny image surface serves.
cairo_t* measuringContext() {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
  cairo_t* cr = cairo_create(surface);
  cairo_surface_destroy(surface);
  return cr;
}

}  // namespace

void PopupLayout::setItems(const std::vector<PopupItem>& items) {
  items_ = items;
  lit_ = -1;
  cairo_t* cr = measuringContext();
  int width = 40, lineHeight = 0;
  for (const PopupItem& item : items_) {
    if (item.separator) continue;
    PangoLayout* layout = textLayout(cr, item);
    int w = 0, h = 0;
    pango_layout_get_pixel_size(layout, &w, &h);
    g_object_unref(layout);
    if (w + 2 * kPaddingX > width) width = w + 2 * kPaddingX;
    if (h > lineHeight) lineHeight = h;
  }
  cairo_destroy(cr);
  itemHeight_ = (lineHeight > 0 ? lineHeight : 17) + 4;
  width_ = width + 2 * kBorder;
  height_ = 2 * kBorder;
  for (const PopupItem& item : items_) height_ += heightOf(item);
}

int PopupLayout::heightOf(const PopupItem& item) const {
  return item.separator ? kSeparatorHeight : itemHeight_ + (item.heading ? kHeadingRule : 0);
}

int PopupLayout::itemAt(int y) const {
  int top = kBorder;
  for (size_t i = 0; i < items_.size(); ++i) {
    const int h = heightOf(items_[i]);
    if (y >= top && y < top + h) return static_cast<int>(i);
    top += h;
  }
  return -1;
}

bool PopupLayout::setLit(int item) {
  if (item >= 0 && (item >= static_cast<int>(items_.size()) || items_[size_t(item)].heading ||
                    items_[size_t(item)].separator || !items_[size_t(item)].enabled))
    item = -1;
  if (item == lit_) return false;
  lit_ = item;
  return true;
}

void PopupLayout::draw(cairo_t* cr) const {
  cairo_save(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  setColour(cr, kBackground);
  cairo_paint(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  cairo_set_line_width(cr, 1);
  setColour(cr, kFrame);
  cairo_rectangle(cr, 0.5, 0.5, width_ - 1, height_ - 1);
  cairo_stroke(cr);
  int top = kBorder;
  for (size_t i = 0; i < items_.size(); ++i) {
    const PopupItem& item = items_[i];
    if (item.separator) {
      setColour(cr, kRule);
      cairo_move_to(cr, kBorder + 2, top + kSeparatorHeight / 2 + 0.5);
      cairo_line_to(cr, width_ - kBorder - 2, top + kSeparatorHeight / 2 + 0.5);
      cairo_stroke(cr);
      top += kSeparatorHeight;
      continue;
    }
    const bool lit = static_cast<int>(i) == lit_;
    if (lit) {
      setColour(cr, kLit);
      cairo_rectangle(cr, kBorder, top, width_ - 2 * kBorder, itemHeight_);
      cairo_fill(cr);
    }
    setColour(cr, !item.enabled ? kGrey : lit ? kLitText : kText);
    PangoLayout* layout = textLayout(cr, item);
    int w = 0, h = 0;
    pango_layout_get_pixel_size(layout, &w, &h);
    cairo_move_to(cr, kBorder + kPaddingX, top + (itemHeight_ - h) / 2);
    pango_cairo_show_layout(cr, layout);
    g_object_unref(layout);
    top += itemHeight_;
    if (item.heading) {
      setColour(cr, kRule);
      cairo_move_to(cr, kBorder, top + 1.5);
      cairo_line_to(cr, width_ - kBorder, top + 1.5);
      cairo_stroke(cr);
      top += kHeadingRule;
    }
  }
  cairo_restore(cr);
}

}  // namespace platform::wayland
