#pragma once

// The file import and export library's part of the program's registration:
// enters every format class in ClassFactory<FileIOInterface> under its key.
// Once per process; a second call throws QXException.
void registerFileIOClasses();
