#pragma once

class OrvSEngine;
class XMLConverter;

// Rewrites the live scene through a converter (a character's reload or
// upgrade): the characters' poses and the viewport layout are stored, the
// scene is saved into a private temporary file that the
// project's scene entry names for the while, converted there and loaded
// again, then marked changed. When the conversion or the load throws, the
// scene is read back as it was saved and the exception goes on.
void convertLiveScene(OrvSEngine& engine, XMLConverter& converter);
