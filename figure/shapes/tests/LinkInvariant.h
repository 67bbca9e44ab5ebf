// Checks, after a test case, that every link between points and shapes is held on both sides and
// that no link leads to a shape the page no longer holds:
//  - a shape built on a point is among the point's UpdateObjects, and the other way round;
//  - a point attached to a shape has it as its ConstraintObject, and the other way round;
//  - a point's tangent shape is on the page.
#pragma once

#include "figure/shapes/FigureShape.h"
#include "figure/shapes/cPoint.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace figure::testing {

inline void ExpectLinksKept(const std::vector<std::shared_ptr<FigureShape>>& page, const std::string& where = {}) {
    const auto onPage = [&](const FigureShape* s) {
        return std::any_of(page.begin(), page.end(), [&](const auto& o) { return o.get() == s; });
    };
    const auto holds = [](const std::vector<std::shared_ptr<cPoint>>& points, const FigureShape* p) {
        return std::any_of(points.begin(), points.end(), [&](const auto& q) { return q.get() == p; });
    };
    const std::string at = where.empty() ? std::string() : " (" + where + ")";
    for (const std::shared_ptr<FigureShape>& shape : page) {
        for (const std::shared_ptr<cPoint>& p : shape->DefiningPoints()) {
            EXPECT_TRUE(onPage(p.get())) << shape->ObjName << " is built on " << p->ObjName << ", off the page" << at;
            EXPECT_TRUE(p->UpdateObjects.ContainsShape(shape.get()))
                << shape->ObjName << " is built on " << p->ObjName << ", which does not list it" << at;
        }
        for (const std::shared_ptr<cPoint>& p : shape->AttachedPoints()) {
            EXPECT_TRUE(onPage(p.get())) << p->ObjName << " is attached to " << shape->ObjName << " off the page" << at;
            EXPECT_EQ(p->ConstraintObject.lock(), shape)
                << p->ObjName << " is attached to " << shape->ObjName << " but not constrained by it" << at;
        }
        const auto point = std::dynamic_pointer_cast<cPoint>(shape);
        if (!point) continue;
        for (const std::shared_ptr<FigureShape>& d : point->UpdateObjects.Items()) {
            EXPECT_TRUE(onPage(d.get())) << point->ObjName << " lists " << d->ObjName << ", off the page" << at;
            EXPECT_TRUE(holds(d->DefiningPoints(), point.get()))
                << point->ObjName << " lists " << d->ObjName << ", which is not built on it" << at;
        }
        if (const std::shared_ptr<FigureShape> c = point->ConstraintObject.lock()) {
            EXPECT_TRUE(onPage(c.get())) << point->ObjName << " is constrained by " << c->ObjName << ", off the page" << at;
            EXPECT_TRUE(holds(c->AttachedPoints(), point.get()))
                << point->ObjName << " is constrained by " << c->ObjName << ", which does not hold it" << at;
        }
        if (const std::shared_ptr<FigureShape> t = point->TangentObject.lock()) {
            EXPECT_TRUE(onPage(t.get())) << point->ObjName << " turns along " << t->ObjName << ", off the page" << at;
        }
    }
}

}  // namespace figure::testing
