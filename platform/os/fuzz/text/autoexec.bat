@ECHO OFF
SET PATH=%PATH%;"/opt/tools"
