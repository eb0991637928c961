#pragma once

// A second window of a program (a fitting panel, say): described like the parameter dialog by
// a template of controls, modeless, owned by the main window, with a procedure of its own.

#include "platform/dialog_procedure.hpp"
#include "platform/host.hpp"
#include "platform/resources.hpp"

namespace epr::platform {

struct PanelDescription {
    // Its caption, size, font and controls; Enter sends the first shown default button, Escape
    // and the close box close the panel.
    DialogTemplate dialog;
};

class PanelHost : public ControlHost {
  public:
    // Closes the panel as closePanel does.
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
};

class PanelProcedure {
  public:
    virtual ~PanelProcedure() = default;
    // The panel exists with its controls; write their start values.
    virtual void init(PanelHost& panel) = 0;
    virtual void command(PanelHost& panel, int id, Notification notification) = 0;
    virtual void scroll(PanelHost& panel, int id) {
        (void)panel;
        (void)id;
    }
    // The panel has been closed (by the program, its close box or Escape).
    virtual void closed() {}
};

}  // namespace epr::platform
