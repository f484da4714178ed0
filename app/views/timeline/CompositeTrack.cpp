/*
 * The destructor is defined where MarkerTrack is complete, because deleting the rows needs it.
 */
#include "app/views/timeline/CompositeTrack.h"

#include "app/views/timeline/MarkerTrack.h"

namespace MultiTrackView {

CompositeTrack::~CompositeTrack() = default;

} // namespace MultiTrackView
