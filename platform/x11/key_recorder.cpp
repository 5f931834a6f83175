#include "platform/x11/key_recorder.h"

#include "platform/x11/x_error_trap.h"

#include <X11/Xproto.h>
#include <X11/extensions/record.h>
#include <X11/extensions/xtestproto.h>

#include <poll.h>

#include <cstdio>
#include <cstring>

namespace platform::x11 {

namespace {

uint16_t read16(const unsigned char* p) {
  uint16_t v;
  std::memcpy(&v, p, 2);
  return v;
}

uint32_t read32(const unsigned char* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

int16_t readSigned16(const unsigned char* p) {
  int16_t v;
  std::memcpy(&v, p, 2);
  return v;
}

}  // namespace

unsigned long KeyRecorder::createContext(Display* control, Display* injector, bool ownApart) {
  // Everyone's: the keys and clicks; other clients' keyboard grabs (the requests that begin
  // and end one, the replies that say whether it began, the ends of clients, and what unmaps
  // or destroys a grab window); and, when the focus is followed, the FocusOut and
  // DestroyNotify events delivered.
  XRecordRange everyone[5] = {};
  int count = 0;
  everyone[count].device_events = {KeyPress, ButtonPress};
  ++count;
  everyone[count].core_requests = {X_GrabKeyboard, X_UngrabKeyboard};
  everyone[count].core_replies = {X_GrabKeyboard, X_GrabKeyboard};
  everyone[count].client_died = True;
  ++count;
  everyone[count].core_requests = {X_DestroyWindow, X_DestroySubwindows};
  ++count;
  everyone[count].core_requests = {X_UnmapWindow, X_UnmapSubwindows};
  if (followFocus_) everyone[count].delivered_events = {FocusOut, FocusOut};
  ++count;
  if (followFocus_) everyone[count++].delivered_events = {DestroyNotify, DestroyNotify};
  // Ours: the keys we type (XTEST) and the mark after them (NoOperation), by which our own
  // keys are told apart. Only from our own connection: every other client that types with
  // XTEST (xdotool, a test) would otherwise wake us once more for each of its keys.
  XRecordRange ours[3] = {};
  int ownCount = 0;
  ours[ownCount].ext_requests.ext_major = {static_cast<unsigned char>(xtestOpcode_),
                                           static_cast<unsigned char>(xtestOpcode_)};
  ours[ownCount].ext_requests.ext_minor = {X_XTestFakeInput, X_XTestFakeInput};
  ours[ownCount].core_requests = {X_NoOperation, X_NoOperation};
  ++ownCount;
  if (followFocus_) {
    ours[ownCount++].delivered_events = {FocusOut, FocusOut};
    ours[ownCount++].delivered_events = {DestroyNotify, DestroyNotify};
  }
  if (!ownApart) {
    // One set for everyone, ours included.
    everyone[0].ext_requests = ours[0].ext_requests;
    everyone[0].core_requests = ours[0].core_requests;
  }
  XRecordRange* pointers[5];
  for (int i = 0; i < count; ++i) pointers[i] = &everyone[i];
  XRecordClientSpec clients = XRecordAllClients;
  ErrorTrap trap(control);
  XRecordContext context = XRecordCreateContext(control, XRecordFromServerTime, &clients, 1,
                                                pointers, count);
  if (context && ownApart) {
    // Registered again with its own ranges, our connection leaves the set of everyone.
    XRecordClientSpec own = clientIdBase(injector);
    for (int i = 0; i < ownCount; ++i) pointers[i] = &ours[i];
    XRecordRegisterClients(control, context, XRecordFromServerTime, &own, 1, pointers, ownCount);
  }
  XSync(control, False);
  if (context && trap.failed()) {
    XRecordFreeContext(control, context);
    XSync(control, False);
    context = 0;
  }
  return context;
}

bool KeyRecorder::start(Display* control, Display* injector, int xtestOpcode, char* why,
                        int whySize) {
  stop();
  control_ = control;
  xtestOpcode_ = xtestOpcode;

  // The resource-id base of the injecting connection identifies its requests in the stream.
  ownBase_ = clientIdBase(injector);
  foreignGrab_.reset();
  foreignGrab_.setDisplay(control);
  foreignGrab_.addOwnClient(ownBase_);
  foreignGrab_.addOwnClient(clientIdBase(control));

  context_ = createContext(control, injector, true);
  // A server that refuses a client of its own ranges records our requests among everyone's.
  if (!context_) context_ = createContext(control, injector, false);
  if (!context_) {
    std::snprintf(why, whySize, "the X server refused a RECORD context");
    return false;
  }

  data_ = XOpenDisplay(DisplayString(control));
  if (!data_) {
    XRecordFreeContext(control, context_);
    context_ = 0;
    std::snprintf(why, whySize, "cannot open a second connection to %s", DisplayString(control));
    return false;
  }
  if (!XRecordEnableContextAsync(data_, context_, intercept, reinterpret_cast<XPointer>(this))) {
    XCloseDisplay(data_);
    data_ = nullptr;
    XRecordFreeContext(control, context_);
    context_ = 0;
    std::snprintf(why, whySize, "the X server refused to enable the RECORD context");
    return false;
  }
  // The first reply (the start of the recording) tells that the context is live; keys typed
  // before it would be missed, so start-up waits for it (a fraction of a millisecond).
  XFlush(data_);
  for (int waited = 0; !started_ && waited < 2000; waited += 10) {
    pollfd ready = {ConnectionNumber(data_), POLLIN, 0};
    poll(&ready, 1, 10);
    XRecordProcessReplies(data_);
  }
  if (!started_) {
    stop();
    std::snprintf(why, whySize, "the X server did not start recording");
    return false;
  }
  return true;
}

void KeyRecorder::stop() {
  if (context_ && control_) {
    XRecordDisableContext(control_, context_);
    XSync(control_, False);
    if (data_) XRecordProcessReplies(data_);  // lets the end-of-data reply through
    XRecordFreeContext(control_, context_);
    XSync(control_, False);
  }
  context_ = 0;
  if (data_) XCloseDisplay(data_);
  data_ = nullptr;
  head_ = count_ = 0;
  started_ = false;
  ownSpan_ = false;
}

int KeyRecorder::fd() const { return data_ ? ConnectionNumber(data_) : -1; }

void KeyRecorder::drain() {
  if (!data_) return;
  // One call reads what the socket holds and hands on every reply Xlib then has (it goes on
  // until none is left); what comes later wakes the wait again. A second call would only find
  // the socket empty, at the cost of a few system calls for every key.
  XRecordProcessReplies(data_);
}

bool KeyRecorder::pop(DeviceEvent& out) {
  if (count_ == 0) return false;
  out = queue_[head_];
  head_ = (head_ + 1) % kQueueSize;
  --count_;
  return true;
}

void KeyRecorder::push(const DeviceEvent& event) {
  if (count_ == kQueueSize) {
    ++dropped_;
    return;
  }
  queue_[(head_ + count_) % kQueueSize] = event;
  ++count_;
}

void KeyRecorder::intercept(XPointer self, XRecordInterceptData* data) {
  auto* recorder = reinterpret_cast<KeyRecorder*>(self);
  ++recorder->intercepted_;
  unsigned long bytes = data->data_len * 4;
  if (data->category == XRecordStartOfData) recorder->started_ = true;
  if (data->category == XRecordFromServer && bytes >= 32 && data->data[0] == X_Reply) {
    recorder->foreignGrab_.onReply(data->id_base, data->data, bytes);
  } else if (data->category == XRecordFromServer && bytes >= 32) {
    recorder->onDeviceEvent(data->data, bytes, data->server_time);
  } else if (data->category == XRecordFromClient && data->id_base == recorder->ownBase_) {
    recorder->onRequest(data->data, bytes);
  } else if (data->category == XRecordFromClient) {
    recorder->foreignGrab_.onRequest(data->id_base, data->data, bytes);
  } else if (data->category == XRecordClientDied) {
    recorder->foreignGrab_.onClientDied(data->id_base);
  }
  XRecordFreeData(data);
}

void KeyRecorder::onRequest(const unsigned char* bytes, unsigned long length) {
  if (length >= 4 && bytes[0] == X_NoOperation) {
    ownSpan_ = false;
    return;
  }
  if (length >= 8 && bytes[0] == xtestOpcode_ && bytes[1] == X_XTestFakeInput) {
    ownSpan_ = true;
    ownType_ = bytes[4];
    ownDetail_ = bytes[5];
  }
}

void KeyRecorder::onDeviceEvent(const unsigned char* bytes, unsigned long, unsigned long time) {
  uint8_t type = bytes[0] & 0x7F;
  if (type == FocusOut || type == DestroyNotify) {
    DeviceEvent event;
    event.kind = type == FocusOut ? DeviceEvent::FocusLeft : DeviceEvent::WindowGone;
    event.time = static_cast<uint32_t>(time);
    // FocusOut: detail, then the window and the mode; DestroyNotify: the window that selected
    // it, then the destroyed one.
    event.window = read32(bytes + (type == FocusOut ? 4 : 8));
    event.detail = bytes[1];
    event.mode = type == FocusOut ? bytes[8] : 0;
    push(event);
    return;
  }
  if (type != KeyPress && type != KeyRelease && type != ButtonPress) return;
  DeviceEvent event;
  event.kind = type == KeyPress ? DeviceEvent::KeyDown
               : type == KeyRelease ? DeviceEvent::KeyUp : DeviceEvent::ButtonDown;
  event.code = bytes[1];
  // The event's own time, as the client that received it saw it (the backend matches the two
  // copies of a grabbed key by it); the time of the recording where an event has none.
  event.time = read32(bytes + 4);
  if (event.time == 0) event.time = static_cast<uint32_t>(time);
  event.rootX = readSigned16(bytes + 20);
  event.rootY = readSigned16(bytes + 22);
  event.state = read16(bytes + 28);
  event.underForeignGrab = foreignGrab_.active();
  if (ownSpan_ && ownType_ == type && ownDetail_ == event.code) {
    event.ours = true;
    ownType_ = 0;  // one request makes one event
  }
  push(event);
}

}  // namespace platform::x11
