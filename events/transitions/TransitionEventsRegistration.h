#pragma once

// The meta-body constraint and transition events: their kind makers, their
// scene-file tags, their entries in the script object factory and their
// script names. Part of registerEventClasses.
void registerTransitionEventClasses();
