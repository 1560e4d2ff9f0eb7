#pragma once

#include "application/menus/menu_state.h"

#include <QObject>

namespace vx {

// Where the menus read the application's state and find its operations.
// `changed` fires whenever an input of the menus changes; the menus then
// evaluate themselves again.
class MenuSource : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual MenuState state() const = 0;
    virtual const MenuActions &actions() const = 0;

signals:
    void changed();
};

} // namespace vx
