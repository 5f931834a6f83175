// File: platform/ibus/quillmate_engine.h
// The engine objects IBus talks to (a GObject type derived from IBusEngine): made with focus
// ids, one object serves every input context and each focus names the context (its object
// path) and its client; without them there is one object per context. The calls they make
// on the engine thread for what IBus tells them.
// Only engine_thread.cpp uses this; it defines the handlers.
#pragma once

#include <ibus.h>

#include <cstdint>

namespace platform::ibus {

// The engine type; its objects are numbered from 1 as they are made.
GType quillmateEngineType();
uint32_t engineNumber(IBusEngine* engine);

// What the engine objects hand on (defined in engine_thread.cpp).
namespace handlers {
gboolean key(IBusEngine* engine, guint keyval, guint keycode, guint state);
// `context` is the input context's object path ("" without focus ids: the engine object is
// the context); `client` the program's name as its toolkit gave it ("gtk3-im:zenity").
void focusIn(IBusEngine* engine, const char* context, const char* client);
void focusOut(IBusEngine* engine);
void cursor(IBusEngine* engine, int x, int y, int width, int height);
void contentType(IBusEngine* engine, guint purpose, guint hints);
void candidateClicked(IBusEngine* engine, guint index);
void page(IBusEngine* engine, bool down);
void gone(IBusEngine* engine);
}  // namespace handlers

}  // namespace platform::ibus
