// Alarm management; its sources are added beside this file.
