// The database library; its sources are added beside this file.
