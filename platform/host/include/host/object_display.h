// The host's object-display interface: objects that build their own viewport
// render items answer it.
#pragma once

#include "host/base_interface.h"

namespace MaxSDK {
namespace Graphics {

// Declares the interface an object answers when it builds its own viewport render items. The
// forward declarations let its pure virtual methods take the display, node and view contexts and
// the item container by reference. GetID returns the number from IOBJECT_DISPLAY2_INTERFACE_ID, so
// a lookup by that ID finds this interface.
class UpdateDisplayContext;
class UpdateNodeContext;
class UpdateViewContext;
class IRenderItemContainer;

inline Interface_ID IOBJECT_DISPLAY2_INTERFACE_ID() { return Interface_ID(0x471404b6, 0x71ee66a1); }

class IObjectDisplay2 : public BaseInterface {
public:
    Interface_ID GetID() override { return IOBJECT_DISPLAY2_INTERFACE_ID(); }
    virtual unsigned long GetObjectDisplayRequirement() const = 0;
    virtual bool PrepareDisplay(const UpdateDisplayContext& displayContext) = 0;
    virtual bool UpdatePerNodeItems(const UpdateDisplayContext& displayContext,
                                    UpdateNodeContext& nodeContext,
                                    IRenderItemContainer& targetRenderItemContainer) = 0;
    // Takes the view context besides everything UpdatePerNodeItems gets; BaseObject declares the
    // same four methods, whose defaults return false or 0.
    virtual bool UpdatePerViewItems(const UpdateDisplayContext& displayContext,
                                    UpdateNodeContext& nodeContext, UpdateViewContext& viewContext,
                                    IRenderItemContainer& targetRenderItemContainer) = 0;
};

}  // namespace Graphics
}  // namespace MaxSDK
