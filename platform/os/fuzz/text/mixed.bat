REM bare
last