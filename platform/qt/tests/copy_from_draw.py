#!/usr/bin/python3
"""Copies a drawing (a filled ellipse) from a new document of an office suite's drawing program.

Usage: copy_from_draw.py <soffice> <work-dir>
Needs a display (the X11 clipboard) and the suite's Python bridge (module uno). Prints "copied"
once the drawing is on the clipboard, then keeps the program (which serves the clipboard) running
until a line arrives on standard input. Exit 0 on success, 3 when the bridge is missing, 4
when the suite has no drawing program, 1 on other failures.
"""
import os
import subprocess
import sys
import time

try:
    import uno
    from com.sun.star.awt import Point, Size
except ImportError:
    print("no uno module")
    sys.exit(3)


def main():
    soffice, work = sys.argv[1], os.path.abspath(sys.argv[2])
    pipe = "orvcopy%d" % os.getpid()
    office = subprocess.Popen([
        soffice, "--invisible", "--norestore", "--nologo", "--nodefault", "--nolockcheck",
        "-env:UserInstallation=" + uno.systemPathToFileUrl(os.path.join(work, "profile")),
        "--accept=pipe,name=%s;urp;" % pipe])
    try:
        local = uno.getComponentContext()
        resolver = local.ServiceManager.createInstanceWithContext("com.sun.star.bridge.UnoUrlResolver", local)
        ctx = None
        for _ in range(240):
            try:
                ctx = resolver.resolve("uno:pipe,name=%s;urp;StarOffice.ComponentContext" % pipe)
                break
            except Exception:
                if office.poll() is not None:
                    print("the office program ended early")
                    return 1
                time.sleep(0.25)
        if ctx is None:
            print("could not reach the office program")
            return 1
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
        doc.close(True)
        try:
            desktop.terminate()
        except Exception:
            pass  # the bridge goes down with the program
        return 0
    finally:
        try:
            office.wait(timeout=30)
        except subprocess.TimeoutExpired:
            office.kill()
            office.wait()


if __name__ == "__main__":
    sys.exit(main())
