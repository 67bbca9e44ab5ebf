#!/usr/bin/python3
"""Copies a drawing (a filled ellipse) from a new document of an office suite's drawing program.

Usage: copy_from_draw.py <soffice> <work-dir>
Needs a display (the X11 clipboard) and the suite's Python bridge (module uno). Prints "copied"
once the drawing is on the clipboard, then keeps the program (which serves the clipboard) running
until a line arrives on standard input. Exit 0 on success, 3 when the bridge is missing, 4
when the suite has no drawing program, 1 on other failures.
"""
import os
import sys

try:
    import uno
    from com.sun.star.awt import Point, Size
    from office_bridge import OfficeError, close_document, running_office
except ImportError:
    print("no uno module")
    sys.exit(3)


def main():
    soffice, work = sys.argv[1], os.path.abspath(sys.argv[2])
    try:
        with running_office(soffice, work, "orvcopy") as ctx:
            return use(ctx)
    except OfficeError as e:
        print(e)
        return 1


def use(ctx):
    smgr = ctx.ServiceManager
    desktop = smgr.createInstanceWithContext("com.sun.star.frame.Desktop", ctx)
    try:
        doc = desktop.loadComponentFromURL("private:factory/sdraw", "_blank", 0, ())
    except Exception:
        doc = None
    if doc is None:
        print("no drawing program")
        return 4
    shape = doc.createInstance("com.sun.star.drawing.EllipseShape")
    shape.Size = Size(4000, 2000)
    shape.Position = Point(1000, 1000)
    doc.getDrawPages().getByIndex(0).add(shape)
    shape.FillColor = 0x3366FF
    controller = doc.getCurrentController()
    controller.select(shape)
    dispatcher = smgr.createInstanceWithContext("com.sun.star.frame.DispatchHelper", ctx)
    dispatcher.executeDispatch(controller.getFrame(), ".uno:Copy", "", 0, ())
    print("copied", flush=True)
    sys.stdin.readline()
    close_document(doc, desktop)
    return 0


if __name__ == "__main__":
    sys.exit(main())
