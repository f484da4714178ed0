#pragma once

#include <cstddef>

// The std::map that a keyed container of the data model (PointainerMap,
// SearchableMap) wraps, with the whole-container accessors they share: the
// derived class decides how entries are found, added and taken out.
template <typename Map>
class MapContainer {
public:
    bool empty() const { return m_map.empty(); }
    std::size_t size() const { return m_map.size(); }
    void clear() { m_map.clear(); }

    typename Map::iterator begin() { return m_map.begin(); }
    typename Map::iterator end() { return m_map.end(); }
    typename Map::const_iterator begin() const { return m_map.begin(); }
    typename Map::const_iterator end() const { return m_map.end(); }

protected:
    MapContainer() = default;
    MapContainer(const MapContainer&) = default;
    MapContainer& operator=(const MapContainer&) = default;
    ~MapContainer() = default;

    Map m_map;
};
