// The tests' witness inside GNOME Shell: what the shell's candidate popup shows (whether it
// is open, its labels, candidates and auxiliary text, where it stands and where the caret
// it points at is) and the title of the focused window, on the session bus as
// org.quillmate.ShellProbe, with a signal at every change; and a click on one of its
// candidates, as a user's.
const { Gio, GLib } = imports.gi;
const IBusManager = imports.misc.ibusManager;
const Main = imports.ui.main;

const kInterface = `
<node>
  <interface name="org.quillmate.ShellProbe">
    <method name="State">
      <arg type="b" direction="out" name="shown"/>
      <arg type="as" direction="out" name="labels"/>
      <arg type="as" direction="out" name="candidates"/>
      <arg type="s" direction="out" name="auxiliary"/>
      <arg type="ai" direction="out" name="popup"/>
      <arg type="ai" direction="out" name="caret"/>
    </method>
    <method name="Click">
      <arg type="i" direction="in" name="index"/>
    </method>
    <method name="FocusTitle">
      <arg type="s" direction="out" name="title"/>
    </method>
    <method name="OverviewShown">
      <arg type="b" direction="out" name="shown"/>
    </method>
    <method name="StartedUp">
      <arg type="b" direction="out" name="done"/>
    </method>
    <signal name="Changed"/>
  </interface>
</node>`;

class Probe {
  constructor() {
    this._popup = IBusManager.getIBusManager()._candidatePopup;
    this._signals = [];
    this._pending = 0;
  }

  State() {
    const popup = this._popup;
    const labels = [], candidates = [];
    for (const box of popup._candidateArea._candidateBoxes) {
      if (!box.visible) continue;
      labels.push(box._indexLabel.text);
      candidates.push(box._candidateLabel.text);
    }
    const shown = popup.visible && popup._candidateArea.visible;
    const [px, py] = popup.get_transformed_position();
    const cursor = popup._dummyCursor;
    return [shown, labels, candidates, popup._auxText.visible ? popup._auxText.text : '',
            [Math.round(px), Math.round(py), Math.round(popup.width), Math.round(popup.height)],
            [cursor.x, cursor.y, cursor.width, cursor.height]];
  }

  FocusTitle() {
    const window = global.display.focus_window;
    return window ? window.get_title() || '' : '';
  }

  StartedUp() {
    return !Main.layoutManager._startingUp;
  }

  OverviewShown() {
    return Main.overview.visible;
  }

  Click(index) {
    this._popup._candidateArea.emit('candidate-clicked', index, 1, 0);
  }

  // Coalesced: one signal after a burst of changes, once the shell has laid them out.
  _changed() {
    if (this._pending) return;
    this._pending = GLib.idle_add(GLib.PRIORITY_LOW, () => {
      this._pending = 0;
      this._object.emit_signal('Changed', null);
      return GLib.SOURCE_REMOVE;
    });
  }

  _watch(object, signal) {
    this._signals.push([object, object.connect(signal, () => this._changed())]);
  }

  enable() {
    this._object = Gio.DBusExportedObject.wrapJSObject(kInterface, this);
    this._object.export(Gio.DBus.session, '/org/quillmate/ShellProbe');
    this._name = Gio.bus_own_name_on_connection(Gio.DBus.session, 'org.quillmate.ShellProbe',
                                                Gio.BusNameOwnerFlags.NONE, null, null);
    const popup = this._popup;
    this._watch(global.display, 'notify::focus-window');
    this._watch(Main.layoutManager, 'startup-complete');
    this._watch(Main.overview, 'shown');
    this._watch(Main.overview, 'hidden');
    this._watch(popup, 'notify::visible');
    this._watch(popup, 'notify::allocation');
    this._watch(popup._candidateArea, 'notify::visible');
    this._watch(popup._auxText, 'notify::text');
    this._watch(popup._auxText, 'notify::visible');
    for (const box of popup._candidateArea._candidateBoxes) {
      this._watch(box, 'notify::visible');
      this._watch(box._candidateLabel, 'notify::text');
    }
  }

  disable() {
    for (const [object, id] of this._signals) object.disconnect(id);
    this._signals = [];
    if (this._pending) GLib.source_remove(this._pending);
    this._pending = 0;
    Gio.bus_unown_name(this._name);
    this._object.unexport();
  }
}

function init() {
  return new Probe();
}
