#pragma once
// The container from which the root surface derives. It adds no fields; its
// dialog-building operations come with the surface.

#include "library/view/view_container.h"

template <class P>
class LViewWindowTemplate : public LViewContainerTemplate<P> {
public:
    using Base = LViewContainerTemplate<P>;
    using typename Base::Box;
    using typename Base::Container;

    LViewWindowTemplate(Container& parent, int id, const Box& rect) : Base(parent, id, rect) {}
    LViewWindowTemplate(Container& parent, int id) : Base(parent, id) {}

    void Command(int commandId, long data) override { Base::Command(commandId, data); }

protected:
    explicit LViewWindowTemplate(int id) : Base(id) {}
};
