// The GObject type of the engine: every signal IBus sends an engine object goes to the
// handlers of the engine thread.
#include "platform/ibus/quillmate_engine.h"

namespace {

struct QuillmateEngine {
  IBusEngine parent;
  uint32_t number;
};
struct QuillmateEngineClass {
  IBusEngineClass parent;
};

uint32_t lastNumber = 0;   // only the engine thread makes engines

G_DEFINE_TYPE(QuillmateEngine, quillmate_engine, IBUS_TYPE_ENGINE)

namespace h = platform::ibus::handlers;

gboolean onKey(IBusEngine* e, guint keyval, guint keycode, guint state) {
  return h::key(e, keyval, keycode, state);
}
void onFocusIn(IBusEngine* e) { h::focusIn(e, "", ""); }
void onFocusInId(IBusEngine* e, const gchar* path, const gchar* client) {
  h::focusIn(e, path ? path : "", client ? client : "");
}
void onFocusOut(IBusEngine* e) { h::focusOut(e); }
void onFocusOutId(IBusEngine* e, const gchar*) { h::focusOut(e); }
void onCursor(IBusEngine* e, gint x, gint y, gint w, gint hh) { h::cursor(e, x, y, w, hh); }
void onContentType(IBusEngine* e, guint purpose, guint hints) { h::contentType(e, purpose, hints); }
void onCandidate(IBusEngine* e, guint index, guint, guint) { h::candidateClicked(e, index); }
void onPageUp(IBusEngine* e) { h::page(e, false); }
void onPageDown(IBusEngine* e) { h::page(e, true); }
// Leaving the field (disable, reset by a click elsewhere) closes the popup like a focus change.
void onDisable(IBusEngine* e) { h::focusOut(e); }

void onDestroy(IBusObject* object) {
  h::gone(IBUS_ENGINE(object));
  IBUS_OBJECT_CLASS(quillmate_engine_parent_class)->destroy(object);
}

void quillmate_engine_init(QuillmateEngine* engine) { engine->number = ++lastNumber; }

void quillmate_engine_class_init(QuillmateEngineClass* type) {
  IBusEngineClass* engine = IBUS_ENGINE_CLASS(type);
  engine->process_key_event = onKey;
  engine->focus_in = onFocusIn;
  engine->focus_in_id = onFocusInId;
  engine->focus_out = onFocusOut;
  engine->focus_out_id = onFocusOutId;
  engine->set_cursor_location = onCursor;
  engine->set_content_type = onContentType;
  engine->candidate_clicked = onCandidate;
  engine->page_up = onPageUp;
  engine->page_down = onPageDown;
  engine->disable = onDisable;
  IBUS_OBJECT_CLASS(type)->destroy = onDestroy;
}

}  // namespace

namespace platform::ibus {

GType quillmateEngineType() { return quillmate_engine_get_type(); }

uint32_t engineNumber(IBusEngine* engine) {
  return reinterpret_cast<QuillmateEngine*>(engine)->number;
}

}  // namespace platform::ibus
