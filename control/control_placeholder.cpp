// The control library; its sources are added beside this file.
