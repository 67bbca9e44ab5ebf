// The curves of the sample graphs (the reviewers' screenshot, the worksheet sample): a sine
// wave and a line, and a point set joined in order, added to a graph that has its default sets;
// the curves' set becomes the current one. Each sample shades its own region.
#pragma once

namespace graph {

class cProject;

void AddSampleCurvesAndPoints(cProject& project);

}  // namespace graph
