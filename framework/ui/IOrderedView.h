#pragma once
// IOrderedView: a piece of UI that competes for the top of the screen through the
// OrderedViewsManager. The manager only tells it when to show or hide; the view does the rest.

namespace Korvi {

class IOrderedView {
public:
    virtual ~IOrderedView() = default;
    // Shown (true) or hidden (false). A throw here is logged and the view is unregistered.
    virtual void OnVisibilityChanged(bool visible) = 0;
};

}  // namespace Korvi
