#pragma once

#include <QList>

class GradeSheetModel;

// The sheet's work in the order it is due, for the teacher who reads a class's grades as the
// year went: the master file keeps its order, only the sheet shows another.
namespace GradeSheetDueOrder {

// The model's columns as given, their grade columns ordered among the places they hold: by due
// date, work without one by the day it was assigned, work with neither last; work of one day in
// the master file's order. Every other column keeps its place. Without dates nothing moves.
QList<int> ordered(const GradeSheetModel& model, QList<int> columns);

} // namespace GradeSheetDueOrder
